// The website as a reader meets it, in headless Chromium at a phone's width (360 pixels) and at a
// desktop's (1280): no page scrolls sideways, the menu is reachable, the table sorts on a tap, a
// plot point names its MPEC and a click on it opens the MPEC's page, and the browser reports no
// error while loading the pages.
#include <gtest/gtest.h>

#include "build_website/website_build.hpp"
#include "core/json_io.hpp"
#include "tests/build_website/chromium.hpp"
#include "tests/build_website/website_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::CHROMIUM;
using testing::file_text;
using testing::run_in_chromium;
using testing::TempProgramFolder;
using testing::web_record;

// Opens the pages in a frame of each width, one after the other, and writes what it found.
constexpr std::string_view DRIVER_PAGE = R"(<!doctype html><meta charset="utf-8"><body><pre id="result"></pre>
<script>
var PAGES = ["index.html", "grafiken.html", "stationen.html", "datenstand.html", "hilfe.html", "mpec/2026-K11.html"];
function open(frame, src) {
  return new Promise(function (done) { frame.onload = function () { done(frame.contentDocument); }; frame.src = src; });
}
function reachable(doc, link) {
  var box = link.getBoundingClientRect();
  if (box.width === 0 || box.height === 0) return false;
  return doc.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2) === link;
}
async function at(width) {
  var frame = document.createElement("iframe");
  frame.style.width = width + "px";
  frame.style.height = "740px";
  frame.style.border = "0";
  document.body.appendChild(frame);
  var out = {sideways: {}};
  for (var i = 0; i < PAGES.length; ++i) {
    var page = await open(frame, PAGES[i]);
    out.sideways[PAGES[i]] = page.documentElement.scrollWidth - frame.contentWindow.innerWidth;
  }
  var doc = await open(frame, "index.html");
  var link = Array.prototype.filter.call(doc.querySelectorAll("nav a"), function (a) {
    return a.textContent === "Grafiken";
  })[0];
  out.menu_at_once = reachable(doc, link);
  var button = doc.querySelector(".menu-button");
  out.menu_button_shown = button.getBoundingClientRect().width > 0;
  if (!out.menu_at_once && out.menu_button_shown) button.click();
  out.menu_reachable = reachable(doc, link);
  var body = doc.querySelector("#mpec-table tbody");
  var header = Array.prototype.filter.call(doc.querySelectorAll("#mpec-table th"), function (th) {
    return th.textContent === "Anz.";
  })[0];
  header.click();
  out.sorted = Array.prototype.map.call(body.rows, function (row) { return row.cells[0].textContent; });
  var cell = body.rows[0].cells[0];
  out.mpec_cell_in_view_after_scroll = (function () {
    var wrap = doc.querySelector(".table-wrap");
    wrap.scrollLeft = wrap.scrollWidth;
    var box = cell.getBoundingClientRect(), frame_box = wrap.getBoundingClientRect();
    return box.left >= frame_box.left - 1 && box.right <= frame_box.right + 1;
  })();
  doc = await open(frame, "grafiken.html");
  var point = doc.querySelector("svg.plot-svg a");
  out.point_title = point.querySelector("title").textContent;
  out.point_href = point.getAttribute("href");
  var label = doc.querySelector("svg.plot-svg text");
  out.label_pixels = label.getBoundingClientRect().height;
  var opened = new Promise(function (done) { frame.onload = function () { done(frame.contentDocument); }; });
  point.dispatchEvent(new MouseEvent("click", {bubbles: true, cancelable: true, view: frame.contentWindow}));
  var mpec = await opened;
  out.opened = frame.contentWindow.location.pathname.split("/").slice(-2).join("/");
  out.opened_heading = mpec.querySelector("h2").textContent;
  frame.remove();
  return out;
}
(async function () {
  var result = {};
  try {
    result.narrow = await at(360);
    result.wide = await at(1280);
  } catch (error) {
    result.error = String(error && error.stack || error);
  }
  document.getElementById("result").textContent = JSON.stringify(result);
})();
</script>)";

TEST(WebsiteInBrowser, PhoneAndDesktopWidths) {
    if (!fs::exists(CHROMIUM)) GTEST_SKIP() << "Chromium fehlt (" << CHROMIUM << "); scripts/setup.sh installiert es";
    TempProgramFolder folder;
    WebsiteBuildOptions options;
    options.records.emplace();
    options.stats = RunStatistics{};
    const long counts[] = {30, 12, 55, 7, 21};
    for (int i = 0; i < 5; ++i) {
        CacheRecord record = web_record(fmt::format("2026-K{}", 10 + i), 10 + i);
        record.observation_count = counts[i];
        record.days_pub_minus_last_submission = 0.5 + 0.25 * i;
        options.records->push_back(record);
    }
    build({}, options);
    write_file_atomic(folder / "website/driver.html", DRIVER_PAGE);

    const fs::path log = folder / "chromium.log";
    const std::string result = run_in_chromium(folder / "website/driver.html", folder / "chromium-profil", 30000, log);
    ASSERT_FALSE(result.empty()) << "Chromium lieferte kein Ergebnis\n" << file_text(log);
    const Json out = parse_json(result);
    ASSERT_FALSE(out.contains("error")) << out["error"];

    for (const char* width : {"narrow", "wide"}) {
        SCOPED_TRACE(width);
        const Json& at = out[width];
        for (const auto& [page, overflow] : at["sideways"].items()) EXPECT_LE(overflow.get<double>(), 0.0) << page;
        EXPECT_TRUE(at["menu_reachable"].get<bool>());
        // Tapping "Anz." sorts by the count.
        EXPECT_EQ(at["sorted"], Json::parse(R"(["2026-K13", "2026-K11", "2026-K14", "2026-K10", "2026-K12"])"));
        EXPECT_TRUE(at["mpec_cell_in_view_after_scroll"].get<bool>());
        // The first point of the first plot: 2026-K10, 12:00 after its last submission, UncM 2.
        EXPECT_EQ(at["point_title"], "MPEC 2026-K10 · 2026 10\nPublikation minus letzte Einsendung: 12:00\nUncM: 2.00");
        EXPECT_EQ(at["point_href"], "mpec/2026-K10.html");
        EXPECT_GE(at["label_pixels"].get<double>(), 9.0);
        EXPECT_EQ(at["opened"], "mpec/2026-K10.html");
        EXPECT_EQ(at["opened_heading"], "2026 10 (MPEC 2026-K10)");
    }
    // On the phone the menu sits behind its button, on the desktop the links stand at once.
    EXPECT_FALSE(out["narrow"]["menu_at_once"].get<bool>());
    EXPECT_TRUE(out["narrow"]["menu_button_shown"].get<bool>());
    EXPECT_TRUE(out["wide"]["menu_at_once"].get<bool>());
    EXPECT_FALSE(out["wide"]["menu_button_shown"].get<bool>());

    // Nothing the pages load fails, and no script error.
    const std::string messages = file_text(log);
    for (const char* sign : {"Uncaught", "ERR_FILE_NOT_FOUND", "Not allowed to load", "Failed to load"}) {
        EXPECT_EQ(messages.find(sign), std::string::npos) << sign << "\n" << messages;
    }
}

}  // namespace
}  // namespace orvanta
