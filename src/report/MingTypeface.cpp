/*
 * Qt tries the families in order, so an earlier installed one wins.
 */
#include "report/MingTypeface.h"

#include <QStringList>

QFont mingTypeface() {
    QFont font;
    font.setFamilies(
        {QStringLiteral("新細明體"), QStringLiteral("PMingLiU"), QStringLiteral("AR PL UMing TW")});
    return font;
}
