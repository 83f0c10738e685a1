/*
 * Builds Prometheus exposition text by appending to a string the caller owns. family() only
 * remembers a family and the first sample() after it writes the header, so they must be called in
 * that order. measured() chooses between a sample and a note in omissions_; finish() turns those
 * notes into a family of their own and so comes last.
 */
#include "app/cli/ExpositionWriter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Utf8Sequence.h"

namespace vtl::cli {
namespace {

// The cast matters where char is signed: a byte such as 0xC3 would be negative there and fail the
// comparison with 0x80.
bool needsCare(char c) {
    return c == '\\' || c == '"' || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

void appendLabelValue(std::string& out, std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
        // Copies the longest run that needs no escaping in one append, so an ordinary label is
        // done after a single pass.
        std::size_t plain = i;
        while (plain < value.size() && !needsCare(value[plain])) ++plain;
        out.append(value, i, plain - i);
        if (plain == value.size()) return;
        i = plain;
        const char c = value[i];
        if (c == '\\') {
            out += "\\\\";
            ++i;
        } else if (c == '"') {
            out += "\\\"";
            ++i;
        } else if (c == '\n' || c == '\r') {
            out += "\\n";
            // A CR takes a following LF with it, so a CRLF pair gives one escaped break, not two.
            i += (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ? 2 : 1;
        } else if (const std::size_t length = utf8SequenceLength(value, i)) {
            out.append(value, i, length);
            i += length;
        } else {
            out += kReplacementCharacter;
            // Moves on by a single byte, so two stray bytes give two replacement characters and a
            // valid sequence right after them is still found.
            ++i;
        }
    }
}

void appendSampleValue(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
    } else if (std::isinf(value)) {
        out += value > 0 ? "+Inf" : "-Inf";
    } else {
        // Room for the longest shortest form of a double, 24 characters as in
        // -1.7976931348623157e+308.
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        out.append(text, result.ptr);
    }
}

void appendSampleValue(std::string& out, std::uint64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

void ExpositionWriter::family(const char* name, const char* help, const char* type) {
    // Just the pointers are kept, and a note in omissions_ holds the name until finish(), so the
    // strings must live that long.
    name_ = name;
    help_ = help;
    type_ = type;
    headerWritten_ = false;
}

void ExpositionWriter::writeSeriesStart(ExpositionLabels labels) {
    if (!headerWritten_) {
        ((((out_ += "# HELP ") += name_) += ' ') += help_) += '\n';
        ((((out_ += "# TYPE ") += name_) += ' ') += type_) += '\n';
        headerWritten_ = true;
    }
    out_ += name_;
    if (labels.size() != 0) {
        // The first label is preceded by the opening brace and later ones by a comma, which saves
        // a test for the first.
        char separator = '{';
        for (const ExpositionLabel& label : labels) {
            ((out_ += separator) += label.name) += "=\"";
            appendLabelValue(out_, label.value);
            out_ += '"';
            separator = ',';
        }
        out_ += '}';
    }
    out_ += ' ';
}

void ExpositionWriter::sample(ExpositionLabels labels, double value) {
    writeSeriesStart(labels);
    appendSampleValue(out_, value);
    out_ += '\n';
}

void ExpositionWriter::sample(ExpositionLabels labels, std::uint64_t value) {
    writeSeriesStart(labels);
    appendSampleValue(out_, value);
    out_ += '\n';
}

// The test divides instead of multiplying, so it cannot overflow itself; `factor` must not be 0.
// With 1000, values up to 18446744073709551 stay exact and larger ones are written as a rounded
// double rather than wrapping.
void ExpositionWriter::measured(ExpositionLabels labels, const MetricValue<std::uint64_t>& value,
                                std::uint64_t factor) {
    if (!value.available()) {
        leftOut(labels, value.status);
    } else if (value.value <= std::numeric_limits<std::uint64_t>::max() / factor) {
        sample(labels, value.value * factor);
    } else {
        sample(labels, static_cast<double>(value.value) * static_cast<double>(factor));
    }
}

void ExpositionWriter::leftOut(ExpositionLabels labels, MetricStatus status) {
    // The item is copied into a string because the label is only a view, whose text may be gone by
    // finish(). Without labels the item is empty.
    omissions_.push_back({name_, labels.size() == 0 ? std::string() : std::string((labels.end() - 1)->value), status});
}

void ExpositionWriter::finish() {
    family("vantrel_metric_status",
           "Why a value was left out: 1 for each value of the snapshot that is not Available, with its status.");
    // With nothing left out the loop writes no sample, and so no header either.
    for (const Omission& omission : omissions_) {
        sample({{"metric", omission.family},
                {"item", omission.item},
                {"status", metricStatusName(omission.status)}},
               std::uint64_t{1});
    }
    omissions_.clear();
}

}  // namespace vtl::cli
