/*
 * Prints search hits as text columns of kind, title and subtitle, one line each in the order
 * given, with titles and subtitles passed through shownText first.
 */
#include "app/cli/SearchReport.h"

#include "app/cli/CliFormat.h"
#include "core/ShownText.h"

namespace vtl::cli {
namespace {

const char* kindWord(SearchHitKind kind) {
    switch (kind) {
        case SearchHitKind::ProcessHit: return "process";
        case SearchHitKind::ServiceHit: return "service";
        case SearchHitKind::StartupHit: return "startup";
        case SearchHitKind::DiskHit: return "disk";
        case SearchHitKind::VolumeHit: return "volume";
        case SearchHitKind::InterfaceHit: return "interface";
        case SearchHitKind::ConnectionHit: return "socket";
    }
    // Reached only by a value without a case above; such a hit still gets its line.
    return "?";
}

}  // namespace

void writeSearchResults(std::ostream& out, const std::vector<SearchHit>& hits) {
    if (hits.empty()) {
        out << "no matches\n";
        return;
    }
    for (const SearchHit& hit : hits) {
        // "interface", the longest kind word, has 9 letters, so a width of 11 leaves a gap.
        out << padRight(kindWord(hit.kind), 11) << padRight(shownText(hit.title), 28) << shownText(hit.subtitle)
            << '\n';
    }
}

}  // namespace vtl::cli
