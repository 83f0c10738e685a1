#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/MetricValue.h"

// Prometheus text exposition format 0.0.4: families with their HELP and TYPE
// lines, samples with escaped labels, and the reasons values were left out.
// A family whose samples are all missing writes no header at all.

namespace vtl::cli {

struct ExpositionLabel {
    const char* name;
    std::string_view value;
};

using ExpositionLabels = std::initializer_list<ExpositionLabel>;

// Label value as the format wants it: backslash, double quote and line breaks
// (LF, CR, CRLF) escaped, and every byte that is not part of a well-formed
// UTF-8 sequence replaced by U+FFFD, so the text stays valid UTF-8.
void appendLabelValue(std::string& out, std::string_view value);

// A sample value: the shortest text that reads back as the same double;
// "NaN", "+Inf", "-Inf" for the values the format names that way.
void appendSampleValue(std::string& out, double value);
void appendSampleValue(std::string& out, std::uint64_t value);

class ExpositionWriter {
public:
    explicit ExpositionWriter(std::string& out) : out_(out) {}

    // Starts a family. `type` is "gauge" or "counter"; `help` must hold no
    // backslash or line break.
    void family(const char* name, const char* help, const char* type = "gauge");

    void sample(ExpositionLabels labels, double value);
    void sample(ExpositionLabels labels, std::uint64_t value);

    // The value when it is Available (divided by `divisor`: 100 turns a
    // percentage into a ratio); otherwise a note that the current family left
    // it out, naming the item by the value of the last label.
    template <typename T>
    void measured(ExpositionLabels labels, const MetricValue<T>& value, double divisor = 1.0) {
        if (value.available()) {
            sample(labels, static_cast<double>(value.value) / divisor);
        } else {
            leftOut(labels, value.status);
        }
    }
    // Whole numbers stay exact: a count multiplied by `factor` (1000 turns
    // kilohertz into hertz).
    void measured(ExpositionLabels labels, const MetricValue<std::uint64_t>& value, std::uint64_t factor = 1);

    void leftOut(ExpositionLabels labels, MetricStatus status);

    // Writes the vantrel_metric_status family for everything left out so far.
    void finish();

private:
    struct Omission {
        const char* family;
        std::string item;
        MetricStatus status;
    };

    void writeSeriesStart(ExpositionLabels labels);

    std::string& out_;
    const char* name_ = "";
    const char* help_ = "";
    const char* type_ = "gauge";
    bool headerWritten_ = false;
    std::vector<Omission> omissions_;
};

}  // namespace vtl::cli
