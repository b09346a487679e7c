#include "home/ellipsis_text.h"

#include <string>

#include "platform/game_object.h"
#include "platform/ui/text.h"

namespace pf {

namespace {
// Byte offsets of the first n characters of UTF-8 text, so a name is never cut inside one.
std::size_t CharactersEnd(const std::string& text, int n, int& counted) {
    std::size_t i = 0;
    counted = 0;
    while (i < text.size() && counted < n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++counted;
    }
    return i;
}
}  // namespace

void EllipsisText::UpdateText() {
    auto* label = Owner()->GetComponent<Text>();
    if (!label || lengthLimit < 1) return;
    const std::string& text = label->GetText();
    int counted = 0;
    CharactersEnd(text, lengthLimit + 1, counted);
    if (counted <= lengthLimit) return;
    const std::size_t end = CharactersEnd(text, lengthLimit - 1, counted);
    label->SetText(text.substr(0, end) + "..");
}

}  // namespace pf
