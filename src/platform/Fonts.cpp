// Font faces: the substitutions from the Windows Japanese face names to the IPA fonts, and the
// QFont of a CP932 face name.
#include "platform/Fonts.h"

#include "platform/Cp932.h"

#include <QString>
#include <mutex>

namespace {

struct TFaceSubstitution {
    const char* Name; // UTF-8
    const char* Family;
};

// Fixed-pitch IPA faces: full width is exactly twice half width, as in the faces they replace.
constexpr TFaceSubstitution kFaceSubstitutions[] = {
    {"ＭＳ ゴシック", "IPAGothic"}, {"MS Gothic", "IPAGothic"},        {"ＭＳ 明朝", "IPAMincho"},
    {"MS Mincho", "IPAMincho"},     {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
};

} // namespace

void InstallFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const TFaceSubstitution& s : kFaceSubstitutions)
            QFont::insertSubstitution(QString::fromUtf8(s.Name), QString::fromLatin1(s.Family));
    });
}

QFont FontOfFace(std::string_view cp932Name) {
    InstallFontSubstitutions();
    if (!cp932Name.empty() && cp932Name.front() == '@') cp932Name.remove_prefix(1);
    QFont font;
    if (!cp932Name.empty()) font.setFamily(Cp932ToQString(cp932Name));
    return font;
}
