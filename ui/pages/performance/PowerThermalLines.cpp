/*
 * Writes the text lines of the Power and Thermals sub-views through the caller's cursor, which
 * moves down with each line. A measured value is formatted as a number and an unmeasured one is
 * replaced by its status, except the remaining time, whose line is then left out.
 */
#include "ui/pages/performance/SubViewLines.h"
#include "ui/text/Formatters.h"

namespace vtl {

void DrawPowerLines(PerfTextCursor& cursor, const PowerMetrics& power) {
    cursor.heading(u"POWER");
    if (!power.batteryPercent.available()) {
        cursor.dim(FormatStatusLine("Battery", power.batteryPercent.status));
    } else {
        cursor.text(formatBounded<256>("Battery %d %%", static_cast<int>(power.batteryPercent.value)));
    }
    // Seconds are cut to whole minutes: 5,430 reads "Remaining 90 min" and anything under 60 reads
    // 0. Without this line the power source moves up one place.
    if (power.remainingSeconds.available()) {
        cursor.text(formatBounded<256>("Remaining %llu min",
                                       static_cast<unsigned long long>(power.remainingSeconds.value / 60)));
    }
    if (!power.onAcPower.available()) {
        cursor.dim(FormatStatusLine("Power source", power.onAcPower.status));
    } else {
        cursor.text(power.onAcPower.value ? u"Power source: AC" : u"Power source: battery");
    }
}

void DrawThermalLines(PerfTextCursor& cursor, const std::vector<ThermalSensor>& sensors) {
    cursor.heading(u"THERMALS");
    if (sensors.empty()) {
        // Say why there is nothing rather than show a zero.
        cursor.dim(u"Not exposed by this system.");
        cursor.dim(u"Windows exposes ACPI thermal zones via WMI only where implemented");
        cursor.dim(u"by the vendor; this machine reports none. This is an explicit");
        cursor.dim(u"state - the application never substitutes zero for missing data.");
    }
    // An unmeasured sensor keeps its line and shows its status name, so the list has one line per
    // sensor. An empty list skips the loop, leaving just the explanation above.
    for (const ThermalSensor& sensor : sensors) {
        if (sensor.celsius.available()) {
            cursor.text(formatBounded<256>("%s: %.1f C", sensor.name.c_str(), sensor.celsius.value));
        } else {
            cursor.text(formatBounded<256>("%s: %s", sensor.name.c_str(), metricStatusName(sensor.celsius.status)));
        }
    }
}

}  // namespace vtl
