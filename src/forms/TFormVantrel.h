#pragma once

#include <QWidget>

/// The program's one window: the customer list with its opening balances.
class TFormVantrel : public QWidget {
    Q_OBJECT

public:
    explicit TFormVantrel(QWidget* parent = nullptr);
};
