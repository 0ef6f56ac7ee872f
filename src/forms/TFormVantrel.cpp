#include "forms/TFormVantrel.h"

TFormVantrel::TFormVantrel(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("客戶期初帳款開帳作業"));
    resize(590, 433);
}
