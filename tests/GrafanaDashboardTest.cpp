#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cli/MetricsExposition.h"
#include "tests/support/ExpositionSnapshots.h"

// packaging/grafana/vantrel.json against what the endpoint writes, and
// against promtool, which reads its queries as Prometheus would. Not under
// Wine: the dashboard lies in the source tree, promtool on the build host.

#ifndef _WIN32

namespace vtl::cli {
namespace {

using test::fullSnapshot;
using test::kScrapedAtNs;
using test::twoInsights;

// Every expression of the Grafana dashboard, with Grafana's variables put in
// as Prometheus would see them; a variable query's series selector stands
// for the query, which only Grafana understands.
std::vector<std::string> dashboardExpressions() {
    std::ifstream file(std::string(VTL_FIXTURE_DIR) + "/../../packaging/grafana/vantrel.json");
    const nlohmann::json dashboard = nlohmann::json::parse(file, nullptr, false);
    std::vector<std::string> expressions;
    if (dashboard.is_discarded()) return expressions;
    for (const auto& panel : dashboard["panels"]) {
        for (const auto& target : panel["targets"]) expressions.push_back(target["expr"].get<std::string>());
    }
    for (const auto& variable : dashboard["templating"]["list"]) {
        if (!variable.contains("definition")) continue;
        const std::string definition = variable["definition"].get<std::string>();
        const std::size_t open = definition.find('(');
        const std::size_t comma = definition.rfind(',');
        if (definition.starts_with("label_values(") && comma != std::string::npos) {
            expressions.push_back(definition.substr(open + 1, comma - open - 1));
        }
    }
    const std::pair<const char*, const char*> variables[] = {
        {"$__rate_interval", "5m"}, {"$instance", ".+"}, {"$job", ".+"}};
    for (std::string& expression : expressions) {
        for (const auto& [name, value] : variables) {
            for (std::size_t at = expression.find(name); at != std::string::npos; at = expression.find(name, at)) {
                expression.replace(at, std::string_view(name).size(), value);
            }
        }
    }
    return expressions;
}

// The names a PromQL expression uses: the series it selects, and the labels
// it matches on (inside braces) or groups and joins by (the lists after by,
// without, on, ignoring, group_left and group_right).
struct QueryNames {
    std::set<std::string> series;
    std::set<std::string> labels;
};

bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }

QueryNames namesIn(std::string_view expression) {
    static const std::set<std::string_view> labelListWords = {"by", "without", "on", "ignoring", "group_left",
                                                              "group_right"};
    static const std::set<std::string_view> operatorWords = {"bool", "offset", "and", "or", "unless"};
    QueryNames names;
    bool inMatchers = false;
    bool inLabelList = false;
    std::string_view lastWord;  // the word just before, across spaces only
    std::size_t at = 0;
    const auto skipWhile = [&](auto part) {
        while (at < expression.size() && part(expression[at])) ++at;
    };
    while (at < expression.size()) {
        const char c = expression[at];
        if (c == '"' || c == '\'' || c == '`') {
            // A string: label values and regular expressions, no names.
            for (++at; at < expression.size() && expression[at] != c; ++at) at += expression[at] == '\\' ? 1 : 0;
            ++at;
        } else if (c == '[') {
            at = std::min(expression.find(']', at), expression.size()) + 1;  // a range: [5m]
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            skipWhile([](char d) { return isNamePart(d) || d == '.'; });  // a number: 10, 100e6
        } else if (isNameStart(c)) {
            const std::size_t start = at;
            skipWhile(isNamePart);
            const std::string word(expression.substr(start, at - start));
            if (inMatchers || inLabelList) {
                names.labels.insert(word);
                continue;
            }
            lastWord = expression.substr(start, at - start);
            skipWhile([](char d) { return d == ' '; });
            // Followed by a call's parenthesis or a grouping, it is a
            // function or an aggregation.
            const std::string_view rest = expression.substr(at);
            if (labelListWords.contains(word) || operatorWords.contains(word) || rest.starts_with('(') ||
                rest.starts_with("by") || rest.starts_with("without")) {
                continue;
            }
            names.series.insert(word);
        } else {
            if (c == '{') inMatchers = true;
            if (c == '}') inMatchers = false;
            if (c == '(') inLabelList = labelListWords.contains(lastWord);
            if (c == ')') inLabelList = false;
            if (c != ' ') lastWord = {};
            ++at;
        }
    }
    return names;
}

TEST(GrafanaDashboardTest, QueriesAreReadForTheirSeriesAndLabels) {
    const struct {
        const char* expression;
        std::set<std::string> series, labels;
    } cases[] = {
        {R"(sum by (mode) (rate(vantrel_cpu_seconds_total{instance=~".+",mode!="idle"}[5m])))",
         {"vantrel_cpu_seconds_total"},
         {"mode", "instance"}},
        {R"(topk(10, vantrel_service_memory_bytes) > 100e6)", {"vantrel_service_memory_bytes"}, {}},
        {R"(up{job=~"a\"b", instance=~".+"} * on (instance) group_left (disk) scrape_duration_seconds)",
         {"up", "scrape_duration_seconds"},
         {"job", "instance", "disk"}},
        {R"(1 - sum without (core) (a) / max(b{x="{y}"}) offset 5m)", {"a", "b"}, {"core", "x"}},
    };
    for (const auto& c : cases) {
        const QueryNames names = namesIn(c.expression);
        EXPECT_EQ(names.series, c.series) << c.expression;
        EXPECT_EQ(names.labels, c.labels) << c.expression;
    }
}

// Each family the endpoint writes with the label names its samples carry,
// from a full scrape and from an empty one (which leaves everything out, so
// vantrel_metric_status is written too).
std::map<std::string, std::set<std::string>> exposedLabels() {
    std::map<std::string, std::set<std::string>> families;
    for (const SystemSnapshot& snapshot : {fullSnapshot(), SystemSnapshot{}}) {
        std::istringstream exposition(renderMetricsExposition(snapshot, twoInsights(), kScrapedAtNs));
        for (std::string line; std::getline(exposition, line);) {
            if (line.empty() || line[0] == '#') continue;
            const std::size_t brace = line.find('{');
            std::set<std::string>& labels = families[line.substr(0, std::min(brace, line.find(' ')))];
            // name="value",...: a value may hold any escaped character.
            for (std::size_t at = brace; at != std::string::npos && line[at] != '}';) {
                const std::size_t equals = line.find('=', at);
                labels.insert(line.substr(at + 1, equals - at - 1));
                for (at = equals + 2; line[at] != '"'; ++at) at += line[at] == '\\' ? 1 : 0;
                ++at;  // past the closing quote, at the comma or the brace
            }
        }
    }
    return families;
}

TEST(GrafanaDashboardTest, AsksOnlyForSeriesAndLabelsTheEndpointWrites) {
    const std::vector<std::string> expressions = dashboardExpressions();
    ASSERT_GE(expressions.size(), 10u) << "the dashboard did not read";
    const std::map<std::string, std::set<std::string>> exposed = exposedLabels();
    ASSERT_TRUE(exposed.contains("vantrel_metric_status"));
    // Prometheus's own series about each scrape, and the labels it puts on
    // every series it stores.
    const std::set<std::string> scrapeSeries = {"up", "scrape_duration_seconds"};
    const std::set<std::string> targetLabels = {"instance", "job"};
    std::set<std::string> asked;
    for (const std::string& expression : expressions) {
        const QueryNames names = namesIn(expression);
        std::set<std::string> known = targetLabels;
        for (const std::string& series : names.series) {
            asked.insert(series);
            const auto family = exposed.find(series);
            if (family != exposed.end()) {
                known.insert(family->second.begin(), family->second.end());
            } else {
                EXPECT_TRUE(scrapeSeries.contains(series)) << series << " is not exposed: " << expression;
            }
        }
        for (const std::string& label : names.labels) {
            EXPECT_TRUE(known.contains(label)) << "no series of " << expression << " has the label " << label;
        }
    }
    for (const char* needed :
         {"vantrel_cpu_seconds_total", "vantrel_memory_used_bytes", "vantrel_memory_total_bytes",
          "vantrel_disk_read_bytes_total", "vantrel_network_receive_bytes_total", "vantrel_service_cpu_seconds_total",
          "vantrel_service_memory_bytes", "vantrel_cgroup_limit_cpu_cores", "vantrel_cgroup_cpu_used_cores",
          "vantrel_cgroup_limit_memory_bytes", "vantrel_cgroup_memory_used_bytes", "vantrel_insight_active",
          "vantrel_metric_status", "up", "scrape_duration_seconds"}) {
        EXPECT_TRUE(asked.contains(needed)) << needed << " is not on the dashboard";
    }
}

// Each expression as a recording rule: promtool parses it as Prometheus would.
TEST(GrafanaDashboardTest, PromtoolAcceptsTheExpressions) {
    const std::vector<std::string> expressions = dashboardExpressions();
    ASSERT_FALSE(expressions.empty());
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vantrel-dashboard-" +
                                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".yml");
    const auto check = [&](const std::vector<std::string>& checked, int& exitCode) {
        std::ofstream rules(file, std::ios::binary | std::ios::trunc);
        rules << "groups:\n  - name: dashboard\n    rules:\n";
        // A JSON string is a YAML string too.
        for (std::size_t i = 0; i < checked.size(); ++i) {
            rules << "      - record: dashboard:query" << i << "\n        expr: " << nlohmann::json(checked[i]).dump()
                  << "\n";
        }
        rules.close();
        std::string output;
        if (FILE* pipe = popen(("promtool check rules '" + file.string() + "' 2>&1").c_str(), "r")) {
            char buffer[512];
            while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
            exitCode = pclose(pipe);
        }
        return output;
    };
    int exitCode = -1;
    const std::string output = check(expressions, exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    // The check is worth something only if promtool refuses what is wrong.
    int brokenExit = -1;
    check({"sum by (mode) (rate(vantrel_cpu_seconds_total[5m])"}, brokenExit);
    EXPECT_NE(brokenExit, 0);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace vtl::cli

#endif
