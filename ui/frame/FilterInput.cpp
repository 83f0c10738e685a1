#include "ui/frame/KeyCodes.h"
#include "ui/frame/Ui.h"
#include "ui/text/TextCut.h"

namespace vtl {

void Ui::SwitchPage(Page page) {
    state.navigation.page = page;
    state.processTable.filter.focused = false;
}

bool Ui::FilterHasKeyboard() const {
    return state.navigation.page == Page::Processes && state.processTable.filter.focused;
}

// Every key without Ctrl lands here while the field has the keyboard, so
// digits and T type instead of switching pages or views.
void Ui::FilterKeyDown(unsigned key) {
    ProcessFilterState& filter = state.processTable.filter;
    switch (key) {
    case keys::Escape:
        filter.text.clear();
        filter.focused = false;
        state.scroll.scrollOffset = 0;
        break;
    case keys::Enter: filter.focused = false; break;
    case keys::Backspace:
        dropLastCharacter(filter.text);
        state.scroll.scrollOffset = 0;
        break;
    case keys::Up: Wheel(120); break;
    case keys::Down: Wheel(-120); break;
    default: break;
    }
}

// Characters arrive after the key that typed them; "/" is the key that gives
// the field the keyboard, and goes into it once it has.
void Ui::FilterCharTyped(char16_t ch) {
    ProcessFilterState& filter = state.processTable.filter;
    if (!filter.focused) {
        filter.focused = ch == u'/';
        return;
    }
    filter.text += ch;
    // The matches start at the top of the list.
    state.scroll.scrollOffset = 0;
}

}  // namespace vtl
