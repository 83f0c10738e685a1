#pragma once

#include <cstdint>

namespace vtl {

// Tab order of the navigation rail.
enum class Page : std::int32_t {
    Summary = 0,
    Performance,
    Processes,
    Services,
    Startup,
    Users,
    Insights,
    System,
    Search,
};

inline constexpr int pageCount = 9;

// Sub-views of the Performance page, in the order of its rail.
enum class PerfView : std::int32_t { Cpu = 0, Memory, Gpu, Npu, Disk, Network, Power, Thermals };

inline constexpr int perfViewCount = 8;

enum class DetailKind : std::int32_t { None = 0, Process, Service, StartupItem };

// "Summary" .. "Search".
const char* pageLabel(Page page);

}  // namespace vtl
