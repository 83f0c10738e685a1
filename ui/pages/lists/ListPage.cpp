/*
 * Draws the services, startup items or sessions as clickable rows and turns the selected row into
 * text for copying. A draw empties the recorded regions, lets the chosen page paint its visible
 * rows and record each with a string key, and finally passes the total height to the scroll clamp.
 * Selection is held as such a key, not as an index, so it survives scrolling, sorting and a new
 * snapshot. Drawing and copying must therefore derive the same key from a record.
 */
#include "ui/pages/lists/ListPage.h"

#include "core/EmptyListTexts.h"
#include "ui/pages/EmptyList.h"
#include "ui/pages/RowCopy.h"
#include "ui/pages/RowRegions.h"
#include "ui/pages/ScrolledList.h"
#include "ui/pages/TableColumns.h"
#include "ui/pages/lists/ServiceSort.h"
#include "ui/text/FormatBounded.h"
#include "ui/text/Formatters.h"

namespace vtl {

namespace {

// One row ready to draw; a lineOf that sets no slot gets the normal text colour.
struct Line {
    std::u16string text;
    PaletteSlot slot = PaletteSlot::Text;
};

// The order is shared: the cells built for a row, the sort column passed to servicesInOrder (0
// name, 1 CPU, 2 memory) and the recorded header rectangles use these positions. The fractions add
// up to 1.
constexpr std::array<TableColumn, 3> serviceColumns = {{
    {u"Service", u"Service ^", u"Service v", 0.62f, PaletteSlot::Text},
    {u"CPU %", u"CPU % ^", u"CPU % v", 0.14f, PaletteSlot::Text},
    {u"Memory", u"Memory ^", u"Memory v", 0.24f, PaletteSlot::Text},
}};

// A service "ssh" in state "running" with pid 812 reads "ssh  [running]  812"; a pid that is not
// available reads "--".
Line lineOf(const ServiceInfo& service) {
    std::string pid = service.pid.available() ? std::to_string(service.pid.value) : "--";
    return {formatBounded<300>("%s  [%s]  %s", service.name.c_str(), service.state.c_str(), pid.c_str())};
}

// A figure the platform does not keep per service (Windows, or a stopped
// unit) reads "Not supported"; one that could not be read names why.
std::u16string cpuCell(const ServiceInfo& service) {
    return FormatMeasuredOrStatus(service.cpuPercent, [](double percent) { return formatBounded<24>("%.1f", percent); });
}

std::u16string memoryCell(const ServiceInfo& service) {
    return FormatMeasuredOrStatus(service.memoryBytes, FormatBytes);
}

// The Services table: the header, then a row per service in the chosen order.
void DrawServiceTable(IDrawSurface& surface, const RectF& list, float offset, const SystemSnapshot& snapshot,
                      ListPageState& lists) {
    DrawColumnHeaders(surface, serviceColumns, list, lists.serviceSortColumn, lists.serviceSortAscending,
                      lists.serviceColumns);
    // Rows get a clip of their own below the header, inside the page's, so that a row half
    // scrolled out does not paint over the header.
    const RectF rows{list.left, list.top + tableHeaderHeight, list.right, list.bottom};
    surface.pushClip(rows);
    // The pointers lead into snapshot.services and serve this draw only. Row i below means the
    // i-th entry of this order, not of the snapshot.
    const std::vector<const ServiceInfo*> order =
        servicesInOrder(snapshot.services, lists.serviceSortColumn, lists.serviceSortAscending);
    forVisibleRows(order.size(), rows, offset, [&](std::size_t i, const RectF& row) {
        const ServiceInfo& service = *order[i];
        if (auto region = visibleRegion(row, rows)) lists.serviceRegions.push_back({*region, service.name});
        // Filled before the cells are drawn, or it would cover their text.
        if (service.name == lists.selectedService) surface.fillRect(row, PaletteSlot::Highlight);
        const std::u16string cells[] = {lineOf(service).text, cpuCell(service), memoryCell(service)};
        for (std::size_t k = 0; k < serviceColumns.size(); ++k) {
            // Each cell starts under its header's text.
            const float left = columnEdge(serviceColumns, list, k) + 6;
            surface.drawText(cells[k], {left, row.top, columnEdge(serviceColumns, list, k + 1), row.bottom},
                             TextStyle::Body, serviceColumns[k].slot);
        }
    });
    DrawEmptyList(surface, rows, snapshot.services, snapshot.servicesStatus, "Services", nullptr);
    surface.popClip();
}

// The keys of the rows in the regions and the selection.
std::string serviceKey(const ServiceInfo& service) { return service.name; }
std::string startupKey(const StartupItem& item) { return item.id; }
// Decimal digits, so that a numeric id can use the same string keys as the other pages.
std::string sessionKey(const UserSession& session) { return std::to_string(session.sessionId); }

// Searches from the front and returns the first match, as a pointer into `records` that lasts no
// longer than they do. Null means no selection or a record that has gone from the list.
template <typename Record, typename Key>
const Record* selectedOf(const std::vector<Record>& records, const std::string& selected, Key keyOf) {
    if (selected.empty()) return nullptr;
    for (const Record& record : records) {
        if (keyOf(record) == selected) return &record;
    }
    return nullptr;
}

std::u16string shown(const std::string& text) { return shownUtf16(text, kWholeText); }

// "[off] " has one blank fewer than "[on]  " so that the names line up.
Line lineOf(const StartupItem& item) {
    return {formatBounded<300>("%s%s  =  %s   (%s)", item.enabled ? "[on]  " : "[off] ", item.name.c_str(),
                               item.command.c_str(), item.location.c_str()),
            item.enabled ? PaletteSlot::Text : PaletteSlot::TextDim};
}

Line lineOf(const UserSession& session) {
    return {formatBounded<300>("session %u  %s  [%s]%s", session.sessionId, session.user.c_str(),
                               session.state.c_str(), session.isActive ? "  (active)" : "")};
}

// Draws the visible lines of `records`, each recorded as clickable under the
// key `keyOf` gives and highlighted when that is the `selected` one.
template <typename Record, typename Key>
void drawLines(IDrawSurface& surface, const RectF& list, float offset, const std::vector<Record>& records,
               std::vector<NamedRowRegion>& regions, const std::string& selected, Key keyOf) {
    forVisibleRows(records.size(), list, offset, [&](std::size_t i, const RectF& row) {
        const Record& record = records[i];
        std::string key = keyOf(record);
        if (!selected.empty() && key == selected) surface.fillRect(row, PaletteSlot::Highlight);
        // The key is moved into the region here, so the highlight's comparison has to come first.
        if (auto region = visibleRegion(row, list)) regions.push_back({*region, std::move(key)});
        // The record type picks the lineOf overload, so another kind of list needs its own
        // overload and key function.
        Line line = lineOf(record);
        surface.drawText(line.text, row, TextStyle::Body, line.slot);
    });
}

}  // namespace

void DrawListPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot, Page page,
                  ListPageState& lists, ScrollState& scroll) {
    const RectF& content = layout.content;
    const RectF list{content.left + 10, content.top + 10, content.right - 10, content.bottom - 6};
    surface.pushClip(list);
    // All three are emptied whichever page is drawn, so a click cannot hit rows left over from
    // another page.
    lists.serviceRegions.clear();
    lists.startupRegions.clear();
    lists.sessionRegions.clear();
    const float offset = scroll.scrollOffset;
    std::size_t rowCount = 0;
    switch (page) {
    case Page::Services:
        DrawServiceTable(surface, list, offset, snapshot, lists);
        // The header row scrolls with nothing: it counts as a row of height.
        rowCount = snapshot.services.size() + 1;
        break;
    case Page::Startup:
        drawLines(surface, list, offset, snapshot.startupItems, lists.startupRegions, lists.selectedStartup, startupKey);
        DrawEmptyList(surface, list, snapshot.startupItems, snapshot.startupItemsStatus, "Startup items",
                      kNoStartupItemsText);
        rowCount = snapshot.startupItems.size();
        break;
    case Page::Users:
        drawLines(surface, list, offset, snapshot.sessions, lists.sessionRegions, lists.selectedSession, sessionKey);
        DrawEmptyList(surface, list, snapshot.sessions, snapshot.sessionsStatus, "Sessions", kNoSessionsText);
        rowCount = snapshot.sessions.size();
        break;
    default: break;
    }
    // 40 services count as 41 rows. A page not handled above leaves the count, and so the height,
    // at 0.
    clampScroll(scroll, static_cast<float>(rowCount) * listRowHeight, list);
    surface.popClip();
}

// Looks the record up by key in the whole snapshot, so the row need not be on screen and the sort
// order does not matter.
std::u16string SelectedListRowText(const SystemSnapshot& snapshot, Page page, const ListPageState& lists) {
    switch (page) {
    case Page::Services:
        if (const ServiceInfo* service = selectedOf(snapshot.services, lists.selectedService, serviceKey)) {
            // State and PID get columns of their own here, while the table shows them inside the
            // name cell. The CPU and memory cells come from the table's own functions, so both
            // read alike.
            return tabSeparatedRow({u"Service", u"State", u"PID", u"CPU %", u"Memory"},
                                   {shown(service->name), shown(service->state),
                                    FormatMeasured(service->pid, FormatUnsigned), cpuCell(*service),
                                    memoryCell(*service)});
        }
        break;
    case Page::Startup:
        if (const StartupItem* item = selectedOf(snapshot.startupItems, lists.selectedStartup, startupKey)) {
            return tabSeparatedRow({u"Name", u"State", u"Command", u"Location"},
                                   {shown(item->name), item->enabled ? u"on" : u"off", shown(item->command),
                                    shown(item->location)});
        }
        break;
    case Page::Users:
        if (const UserSession* session = selectedOf(snapshot.sessions, lists.selectedSession, sessionKey)) {
            // The key holds only digits, so the ASCII conversion is enough.
            return tabSeparatedRow({u"Session", u"User", u"State", u"Active"},
                                   {asciiToUtf16(sessionKey(*session)), shown(session->user), shown(session->state),
                                    session->isActive ? u"yes" : u"no"});
        }
        break;
    default: break;
    }
    return {};
}

}  // namespace vtl
