#include "forms/TFormVantrel.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TFormVantrel formVantrel;
    formVantrel.show();
    return QApplication::exec();
}
