// The sorting script of the start page in a real browser: headless Chromium loads the built
// index.html over file:// inside a small driver page, clicks headers and reads the row order.
#include <gtest/gtest.h>

#include "build_website/website_build.hpp"
#include "tests/build_website/chromium.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::CHROMIUM;
using testing::run_in_chromium;
using testing::TempProgramFolder;
using testing::web_record;

// Clicks headers by their title and records the MPEC column after each step, and the sorted
// header's title, arrow and the arrow as the style sheet shows it.
constexpr std::string_view DRIVER_PAGE = R"(<!doctype html><meta charset="utf-8"><body><pre id="result"></pre>
<iframe id="site" src="index.html"></iframe>
<script>
document.getElementById("site").addEventListener("load", function () {
  var doc = this.contentDocument, out = {};
  try {
    var headers = Array.prototype.slice.call(doc.querySelectorAll("#mpec-table thead th"));
    var click = function (title) {
      headers.filter(function (h) { return h.textContent === title; })[0].click();
    };
    var order = function () {
      return Array.prototype.map.call(doc.querySelectorAll("#mpec-table tbody tr"), function (row) {
        return row.cells[0].textContent;
      });
    };
    var sorted = function () {
      return headers.filter(function (h) { return h.classList.contains("sorted"); }).map(function (h) {
        return [h.textContent, h.getAttribute("data-dir"), doc.defaultView.getComputedStyle(h, "::after").content];
      });
    };
    out.initial = order();
    click("Publ.-Eins."); out.pub_sub_up = order(); out.pub_sub_up_header = sorted();
    click("Publ.-Eins."); out.pub_sub_down = order(); out.pub_sub_down_header = sorted();
    click("Anz."); out.count_up = order(); out.count_up_header = sorted();
    click("Objekt"); out.object_up = order();
    click("Quelle"); out.source_up = order();
    click("Quelle"); out.source_down = order();
    out.cleared = headers.filter(function (h) { return h.textContent !== "Quelle"; }).every(function (h) {
      return !h.classList.contains("sorted") && h.getAttribute("data-dir") === "";
    });
  } catch (error) {
    out.error = String(error);
  }
  document.getElementById("result").textContent = JSON.stringify(out);
});
</script>)";

TEST(SortableTableInBrowser, HeadersSortNumbersTextAndKeepTies) {
    if (!fs::exists(CHROMIUM)) GTEST_SKIP() << "Chromium fehlt (" << CHROMIUM << "); scripts/setup.sh installiert es";
    TempProgramFolder folder;
    const struct {
        const char* mpec;
        const char* object;
        const char* source;
        std::optional<double> pub_minus_submission;
        long count;
    } rows[] = {
        {"2026-K01", "2026 AB10", "NEOCP", 1.0, 10},       {"2026-K02", "2026 AB9", "PCCP", std::nullopt, 9},
        {"2026-K03", "2026 AB100", "NEOCP", 0.5, 100},     {"2026-K04", "2026 AA5", "PCCP", std::nullopt, 3},
        {"2026-K05", "2026 AB11", "NEOCP", 2.0, 2},
    };
    WebsiteBuildOptions options;
    options.records.emplace();
    options.stats = RunStatistics{};
    for (const auto& row : rows) {
        CacheRecord record = web_record(row.mpec);
        record.object_name = row.object;
        record.source = row.source;
        record.days_pub_minus_last_submission = row.pub_minus_submission;
        record.observation_count = row.count;
        options.records->push_back(record);
    }
    build({}, options);
    write_file_atomic(folder / "website/driver.html", DRIVER_PAGE);

    const std::string result = run_in_chromium(folder / "website/driver.html", folder / "chromium-profil");
    ASSERT_FALSE(result.empty()) << "Chromium lieferte kein Ergebnis";
    const Json out = parse_json(result);
    ASSERT_FALSE(out.contains("error")) << out["error"];
    using Order = std::vector<std::string>;
    EXPECT_EQ(out["initial"].get<Order>(), (Order{"2026-K01", "2026-K02", "2026-K03", "2026-K04", "2026-K05"}));
    // Numbers: rows without a value first when ascending and last when descending, ties in place.
    EXPECT_EQ(out["pub_sub_up"].get<Order>(), (Order{"2026-K02", "2026-K04", "2026-K03", "2026-K01", "2026-K05"}));
    EXPECT_EQ(out["pub_sub_down"].get<Order>(), (Order{"2026-K05", "2026-K01", "2026-K03", "2026-K02", "2026-K04"}));
    EXPECT_EQ(out["count_up"].get<Order>(), (Order{"2026-K05", "2026-K04", "2026-K02", "2026-K01", "2026-K03"}));
    // Text: digit runs compare as numbers.
    EXPECT_EQ(out["object_up"].get<Order>(), (Order{"2026-K04", "2026-K02", "2026-K01", "2026-K05", "2026-K03"}));
    // Equal sources keep the order of the previous sort, in both directions.
    EXPECT_EQ(out["source_up"].get<Order>(), (Order{"2026-K01", "2026-K05", "2026-K03", "2026-K04", "2026-K02"}));
    EXPECT_EQ(out["source_down"].get<Order>(), (Order{"2026-K04", "2026-K02", "2026-K01", "2026-K05", "2026-K03"}));
    // The sorted header carries its arrow, shown after its title; all others are cleared.
    EXPECT_EQ(out["pub_sub_up_header"], Json::parse(R"([["Publ.-Eins.", "▲", "\" ▲\""]])"));
    EXPECT_EQ(out["pub_sub_down_header"], Json::parse(R"([["Publ.-Eins.", "▼", "\" ▼\""]])"));
    EXPECT_EQ(out["count_up_header"], Json::parse(R"([["Anz.", "▲", "\" ▲\""]])"));
    EXPECT_EQ(out["cleared"], true);
}

}  // namespace
}  // namespace orvanta
