// The rows of the commands as the document windows and the frame look them up.
#include "document/Command.h"

const TCommandRow& CommandRowOf(int mode) {
    static const TCommandRow kNone;
    const TCommandRow* row = ModeHandlers().Row(mode);
    return row ? *row : kNone;
}

QString LengthKindName(TLengthKind kind) {
    switch (kind) {
    case TLengthKind::Offset:
        return QStringLiteral("ｵﾌｾｯﾄ");
    case TLengthKind::Chamfer:
    case TLengthKind::Corner:
        return QStringLiteral("面取り");
    case TLengthKind::Radius:
        return QStringLiteral("半径");
    case TLengthKind::WidthHeight:
        return QStringLiteral("幅,高");
    case TLengthKind::Length:
        break;
    }
    return QStringLiteral("長さ");
}
