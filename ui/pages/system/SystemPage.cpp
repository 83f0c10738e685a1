/*
 * Draws the System page as one scrolled column of text lines: identity and uptime, hardware,
 * limits, storage and network. The sections write through one shared line cursor, so the order of
 * the calls is the order on the page, and a section's length moves what follows. The cursor skips
 * lines out of view but counts their height, which sets the scroll range once the last section is
 * written. The computer's name and system version are looked up once and kept in a string that the
 * caller owns.
 */
#include "ui/pages/system/SystemPage.h"

#include "core/EmptyListTexts.h"
#include "core/LimitTexts.h"
#include "ui/text/Formatters.h"
#include "ui/text/TextUtf16.h"

namespace vtl {

namespace {

// The page's lines share one cursor: each step advances it and the content
// height whether or not it shows, so scrolling sees the whole list.
class SystemLines {
public:
    // The top is the first line's position with the scroll offset already taken off, so it may lie
    // above the view. The surface is held by reference and must outlive this object.
    SystemLines(IDrawSurface& surface, const RectF& view, float top) : surface_(surface), view_(view), y_(top) {}

    // Advances 26 while the text takes 20, which leaves a gap of 6 under a heading.
    void SystemHeading(std::u16string_view text) { step(text, 26, TextStyle::Heading, PaletteSlot::Accent); }

    void SystemLine(std::u16string_view text, int indent) { indented(text, indent, PaletteSlot::Text); }
    // A dim line: what is not there, rather than a fact.
    void SystemNote(std::u16string_view text, int indent) { indented(text, indent, PaletteSlot::TextDim); }

    // The sum of all advances so far, independent of the scroll offset; it is the content's full
    // height only after the last line.
    float height() const { return height_; }

private:
    // Two spaces per level, so indent 2 puts four before the text. The indent must not be
    // negative: the cast to an unsigned size would make it a huge count.
    void indented(std::u16string_view text, int indent, PaletteSlot slot) {
        std::u16string line(static_cast<std::size_t>(indent) * 2, u' ');
        line += text;
        step(line, 20, TextStyle::Body, slot);
    }

    void step(std::u16string_view text, float advance, TextStyle style, PaletteSlot slot) {
        // Lines that touch the view's edge still count as visible: with the view's top at 100, a
        // line at 80 ends at 100 and is drawn, one at 79 is not. The clip cuts off what sticks
        // out.
        if (y_ + 20 >= view_.top && y_ <= view_.bottom) {
            surface_.drawText(text, {view_.left + 4, y_, view_.right, y_ + 20}, style, slot);
        }
        y_ += advance;
        height_ += advance;
    }

    IDrawSurface& surface_;
    RectF view_;
    float y_;
    float height_ = 0;
};

// Whole minutes, the rest dropped: 93,784,000 ms is 1 day, 26 hours in all and so 2 past the day,
// and 1563 minutes in all and so 3 past the hour, "1 d 2 h 3 m". Without an uptime function the
// text is empty and the page shows just the label.
std::u16string uptimeText(const PlatformServices& platform) {
    if (!platform.uptimeMs) return {};
    const unsigned long long ms = platform.uptimeMs();
    return formatBounded<64>("%llu d %llu h %llu m", ms / 86'400'000, ms / 3'600'000 % 24, ms / 60'000 % 60);
}

// Figures that could not be read are treated in different ways: the L3 cache keeps its line and
// says so, while the memory and video memory lines are left out.
void HardwareLines(SystemLines& lines, const SystemSnapshot& snapshot) {
    const CpuMetrics& cpu = snapshot.cpu;
    lines.SystemHeading(u"HARDWARE");
    lines.SystemLine(u"Processor: " + shownUtf16(cpu.name), 1);
    lines.SystemLine(u"Cores: " + FormatMeasured(cpu.physicalCores, FormatUnsigned) + u" physical, " +
                         FormatMeasured(cpu.logicalProcessors, FormatUnsigned) + u" logical, " +
                         FormatMeasured(cpu.packages, FormatUnsigned) + u" package(s)",
                     2);
    lines.SystemLine(u"L3 cache: " + (cpu.l3CacheBytes.available() ? FormatBytes(cpu.l3CacheBytes.value)
                                                                    : std::u16string(u"not exposed")),
                     2);
    if (snapshot.memory.totalBytes.available()) {
        lines.SystemLine(u"Memory: " + FormatBytes(snapshot.memory.totalBytes.value), 1);
    }
    for (const GpuAdapterMetrics& gpu : snapshot.gpus) {
        lines.SystemLine(u"Graphics adapter: " + shownUtf16(gpu.name), 1);
        if (gpu.dedicatedTotalBytes.available()) {
            lines.SystemLine(u"Video memory: " + FormatBytes(gpu.dedicatedTotalBytes.value), 2);
        }
    }
}

// Only where a control group limits this program (a container, a slice):
// what it may use, and how much of that it uses.
void LimitLines(SystemLines& lines, const SystemSnapshot& snapshot) {
    // limitLines works with UTF-8 strings while the formatters give UTF-16, so amounts are
    // converted on the way in and the finished lines on the way out.
    const auto bytes = [](std::uint64_t amount) { return toUtf8(FormatBytes(amount)); };
    const std::vector<std::string> limits = limitLines(snapshot.cpu, snapshot.memory, bytes);
    if (limits.empty()) return;
    lines.SystemHeading(u"LIMITS");
    for (const std::string& limit : limits) lines.SystemLine(toUtf16(limit), 1);
}

// A volume of unknown size is still listed, with "--" in place of the size, so it does not vanish
// from its disk.
void StorageLines(SystemLines& lines, const SystemSnapshot& snapshot) {
    lines.SystemHeading(u"STORAGE");
    if (snapshot.storage.empty()) lines.SystemNote(toUtf16(kNoDisksText), 1);
    for (const DiskMetrics& disk : snapshot.storage) {
        lines.SystemLine(u"Disk " + shownUtf16(disk.id), 1);
        for (const VolumeMetrics& volume : disk.volumes) {
            const std::u16string size =
                volume.totalBytes.available() ? FormatBytes(volume.totalBytes.value) : std::u16string(u"--");
            lines.SystemLine(
                u"Volume " + shownUtf16(volume.mountPoint) + u"  " + shownUtf16(volume.fileSystem) + u"  " + size, 2);
        }
    }
}

// An interface that is up is listed even without an address, and one that is down is listed if it
// still has one.
void NetworkLines(SystemLines& lines, const SystemSnapshot& snapshot) {
    lines.SystemHeading(u"NETWORK");
    for (const NetworkInterfaceMetrics& link : snapshot.network) {
        // A disconnected adapter with nothing assigned says nothing about the machine.
        if (!link.isUp && link.addresses.empty()) continue;
        lines.SystemLine(u"Interface " + shownUtf16(link.name) + u" (" + shownUtf16(link.id) + u")", 1);
        for (const std::string& address : link.addresses) lines.SystemLine(u"Address " + shownUtf16(address), 2);
    }
}

// A string with anything in it counts as already looked up, so the caller must keep it between
// frames and start with an empty one. Either function may be unset, which leaves its part empty: a
// known name alone gives "name|".
void readSystemIdentity(std::string& systemIdentity, const PlatformServices& platform) {
    if (!systemIdentity.empty()) return;
    std::string name = platform.computerName ? platform.computerName() : std::string();
    std::string os = platform.osVersionText ? platform.osVersionText() : std::string();
    // Never empty from here on, so the look-up happens once even when both
    // parts are unknown.
    systemIdentity = name + "|" + os;
}

}  // namespace

void DrawSystemPage(IDrawSurface& surface, const FrameLayout& layout, const SystemSnapshot& snapshot,
                    std::string& systemIdentity, const PlatformServices& platform, ScrollState& scroll) {
    readSystemIdentity(systemIdentity, platform);
    // The look-up above puts a bar into the string, so one is found here. With both parts unknown
    // the string is just "|": the bar is at 0, and the parts before it and from position 1 on are
    // both empty, which substr allows.
    const std::size_t bar = systemIdentity.find('|');
    const std::string_view identity = systemIdentity;

    const RectF& content = layout.content;
    const RectF view{content.left + 12, content.top + 10, content.right - 10, content.bottom - 6};
    surface.pushClip(view);
    // Without scrolling this equals the view's top, so the first heading starts right at the
    // clip's edge.
    SystemLines lines(surface, view, content.top + 10 - scroll.scrollOffset);
    lines.SystemHeading(u"SYSTEM");
    lines.SystemLine(u"Computer: " + shownUtf16(identity.substr(0, bar)), 1);
    lines.SystemLine(u"Operating system: " + shownUtf16(identity.substr(bar + 1)), 1);
    lines.SystemLine(u"Uptime: " + uptimeText(platform), 1);
    HardwareLines(lines, snapshot);
    LimitLines(lines, snapshot);
    StorageLines(lines, snapshot);
    NetworkLines(lines, snapshot);
    // Must follow the last section, because the height grows with each line written.
    clampScroll(scroll, lines.height(), view);
    surface.popClip();
}

}  // namespace vtl
