/*
 * Draws the search box and the hits, and turns the selected hit into text for copying. Each frame
 * first refreshes the results, which runs a search only for a changed text or snapshot number, and
 * then lays the hits out as rows of fixed height in a scrolled, clipped view. The rows in view
 * leave click regions in the search state, and a hit chosen from them is recognised again by its
 * identity in later frames and in the copy.
 */
#include "ui/pages/search/SearchPage.h"

#include <string_view>

#include "analysis/MachineSearch.h"
#include "core/ShownText.h"
#include "ui/pages/RowCopy.h"
#include "ui/pages/RowRegions.h"
#include "ui/pages/TextColumns.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

namespace {

constexpr std::size_t searchLimit = 50;
constexpr float hitRowHeight = 20;

void RefreshSearchResults(SearchState& search, const SystemSnapshot& snapshot) {
    // The searched flag is needed for the first run: an empty text and sequence 0 equal the
    // state's initial values and would pass for a finished search.
    if (search.searched && search.searchedText == search.searchText &&
        snapshot.sequence == search.lastSearchSequence) {
        return;
    }
    search.searched = true;
    search.searchedText = search.searchText;
    search.lastSearchSequence = snapshot.sequence;
    // Names are UTF-8, so the query must be too for a non-ASCII letter to
    // find anything.
    search.searchResults = searchMachine(snapshot, toUtf8(search.searchText), searchLimit);
}

// Compares contents rather than a position or pointer, because a new run replaces the results and
// may move the hit. Without a selection no hit matches.
bool isSelected(const SearchState& search, const SearchHit& hit) {
    const std::optional<SearchHitId>& chosen = search.selectedHit;
    return chosen && chosen->kind == hit.kind && chosen->key == hit.key && chosen->title == hit.title;
}

}  // namespace

void DrawSearchPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                    SearchState& search, ScrollState& scroll) {
    const RectF& content = layout.content;
    const RectF box{content.left + 10, content.top + 10, content.right - 10, content.top + 40};
    surface.fillRect(box, PaletteSlot::Panel);
    surface.outlineRect(box, PaletteSlot::Border, 1.0f);
    surface.drawText(u" search: " + search.searchText + u"|", {box.left + 6, box.top + 4, box.right, box.bottom},
                     TextStyle::Body, PaletteSlot::Text);
    // Inside the box's right edge, however wide the face draws it.
    constexpr std::u16string_view hint = u"type to search processes/services/startup/devices";
    const float hintRight = box.right - 8;
    // Right-aligned by starting the text its own width to the left of the edge, which is 8 inside
    // the box.
    surface.drawText(hint, {hintRight - textWidthDips(hint.size(), TextStyle::Small), content.top + 16, hintRight,
                            content.top + 36},
                     TextStyle::Small, PaletteSlot::TextDim);
    // Has to come before the rows are drawn, since they and their click regions are taken from the
    // results.
    RefreshSearchResults(search, snapshot);

    const RectF view{content.left + 10, content.top + 50, content.right - 10, content.bottom - 6};
    surface.pushClip(view);
    float y = view.top - scroll.scrollOffset;
    search.searchRegions.clear();
    float height = 0;
    const RectF hintRow{view.left, y, view.right, y + hitRowHeight};
    if (search.searchText.empty()) {
        // The results of a text just erased stay until the next run; they
        // must neither show nor answer clicks meanwhile.
        surface.drawText(u"start typing to search the machine", hintRow, TextStyle::Body, PaletteSlot::TextDim);
        height = hitRowHeight;
    } else if (search.searchResults.empty()) {
        surface.drawText(u"no matches", hintRow, TextStyle::Body, PaletteSlot::TextDim);
        height = hitRowHeight;
    } else {
        for (const SearchHit& hit : search.searchResults) {
            const RectF row{view.left, y, view.right, y + hitRowHeight};
            // A row out of view is not drawn but still moves y and adds to the height, so the
            // scroll range covers the whole list: 50 hits give 1000, whatever the offset.
            if (row.bottom >= view.top && row.top <= view.bottom) {
                if (auto region = visibleRegion(row, view)) {
                    // The region holds its own copies of the key and title, so it stays usable
                    // after a new run has replaced the results.
                    search.searchRegions.push_back({*region, {hit.kind, hit.key, hit.title}});
                }
                // The fill goes first so that the title and subtitle lie on top of it.
                if (isSelected(search, hit)) surface.fillRect(row, PaletteSlot::Highlight);
                surface.drawText(shownUtf16(hit.title), {view.left + 4, y, view.left + 300, row.bottom}, TextStyle::Body,
                                 PaletteSlot::Text);
                surface.drawText(shownUtf16(hit.subtitle), {view.left + 300, y, view.right, row.bottom}, TextStyle::Small,
                                 PaletteSlot::TextDim);
            }
            y += hitRowHeight;
            height += hitRowHeight;
        }
    }
    clampScroll(scroll, height, view);
    surface.popClip();
}

// With the text erased the page shows no hits, so nothing is copied either, even if a selection is
// still stored. Otherwise the selection must be among the results of the last run; the first hit
// that matches it gives the row.
std::u16string SelectedSearchHitText(const SearchState& search) {
    if (search.searchText.empty()) return {};
    for (const SearchHit& hit : search.searchResults) {
        if (isSelected(search, hit)) {
            return tabSeparatedRow({u"Name", u"Details"}, {shownUtf16(hit.title, kWholeText),
                                                           shownUtf16(hit.subtitle, kWholeText)});
        }
    }
    return {};
}

}  // namespace vtl
