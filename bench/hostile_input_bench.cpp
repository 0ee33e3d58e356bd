// Readers fed hostile input stay linear in its length.
//   build/bench/hostile_input_bench
// Each hostile case has a baseline of the same length in the ordinary shape, measured in the same
// run: the table reader over unclosed comments against a page of closed ones, the WAMO scan and
// the JSON reader over one group of very many lines against as many groups of one line, and the
// refusal of deep nesting against reading a flat list of the same length.
#include <benchmark/benchmark.h>

#include <string>

#include "core/json_io.hpp"
#include "mpc/html_table_rows.hpp"
#include "mpc/html_text.hpp"
#include "wamo/answer_scan.hpp"

namespace {

// Builds a table cell followed by `comments` comment marks. The 16-byte prefix "<table><tr><td>a"
// is the same in both shapes, so comment_page(7000, …) is 16 + 7 × 7000 = 49,016 bytes whether the
// comments are closed or not.
std::string comment_page(int64_t comments, bool closed) {
    std::string page = "<table><tr><td>a";
    // Both fragments are seven bytes long, which keeps the hostile page and its baseline the same
    // length. In the unclosed shape no comment is ever ended, so every opening leaves the rest of
    // the page inside a comment.
    for (int64_t i = 0; i < comments; ++i) page += closed ? "<!---->" : "<!--   ";
    return page;
}

void BM_TableRowsUnclosedComments(benchmark::State& state) {
    const std::string page = comment_page(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::parse_table_rows(page));
    // Bytes per second makes the two arguments comparable: a reader linear in the length keeps the
    // same throughput at 28,000 comments as at 7,000.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
void BM_TableRowsClosedComments(benchmark::State& state) {
    const std::string page = comment_page(state.range(0), true);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::parse_table_rows(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
// The arguments differ by a factor of four, so linear time grows about fourfold between them, and
// time quadratic in the length about sixteenfold.
BENCHMARK(BM_TableRowsUnclosedComments)->Arg(7000)->Arg(28000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRowsClosedComments)->Arg(7000)->Arg(28000)->Unit(benchmark::kMillisecond);

// Tag stripping of text with `count` script elements, all unclosed or all closed.
std::string script_text(int64_t count, bool closed) {
    std::string text;
    // Unlike the comment pages these two shapes differ in length: the unclosed fragment is 14
    // bytes and the closed one 24. So 1,000 scripts give 14,000 against 24,000 bytes, and the
    // throughput figure is the one to compare.
    for (int64_t i = 0; i < count; ++i) text += closed ? "<script>x</script> Text " : "<script> Text ";
    return text;
}

void BM_StripTagsUnclosedScripts(benchmark::State& state) {
    const std::string text = script_text(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::strip_tags(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
void BM_StripTagsClosedScripts(benchmark::State& state) {
    const std::string text = script_text(state.range(0), true);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::strip_tags(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_StripTagsUnclosedScripts)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StripTagsClosedScripts)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// One group with `lines` lines, or `lines` groups of one line each.
std::string wamo_answer(int64_t lines, bool one_group) {
    const std::string entry = R"([{"submission_id": "2026-05-25T10:00:00.5_a"}])";
    std::string text = R"({"found": [)";
    for (int64_t i = 0; i < lines; ++i) {
        const std::string member = "\"L" + std::to_string(i) + "\": " + entry;
        if (one_group) {
            // With lines = 2 the single group becomes {"found": [{m0, m1}]} and the many-groups
            // shape becomes {"found": [{m0}, {m1}]}, each member being "L<i>": followed by the
            // one-entry array above. The second shape adds two bytes per line after the first.
            text += (i == 0 ? "{" : ", ") + member;
        } else {
            text += (i == 0 ? "{" : ", {") + member + "}";
        }
    }
    // The one group still has its object open here, so it needs one brace more than the
    // many-groups shape, whose objects were each closed inside the loop.
    text += one_group ? "}]}" : "]}";
    return text;
}

void BM_WamoScanWideGroup(benchmark::State& state) {
    const std::string text = wamo_answer(state.range(0), true);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::scan_wamo_answer_latest_submission(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
void BM_WamoScanManyGroups(benchmark::State& state) {
    const std::string text = wamo_answer(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::scan_wamo_answer_latest_submission(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
// The general JSON reader gets the same two texts as the WAMO scan, so both readers are measured
// on identical input.
void BM_ParseJsonWideGroup(benchmark::State& state) {
    const std::string text = wamo_answer(state.range(0), true);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::parse_json(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
void BM_ParseJsonManyGroups(benchmark::State& state) {
    const std::string text = wamo_answer(state.range(0), false);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::parse_json(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_WamoScanWideGroup)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WamoScanManyGroups)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonWideGroup)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonManyGroups)->Arg(15000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_ParseJsonDeepNesting(benchmark::State& state) {
    const auto depth = static_cast<size_t>(state.range(0));
    // Depth d gives 2d + 12 bytes, with all of the brackets nested inside the value of "a". At
    // 100,000 that is 200,012 bytes.
    const std::string text = R"({"a":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"b":1})";
    for (auto _ : state) {
        // Each iteration times the reader up to its refusal. A parse_error is swallowed so that a
        // refused text still counts as a timed iteration.
        try {
            benchmark::DoNotOptimize(orvanta::parse_json(text));
        } catch (const orvanta::Json::parse_error&) {
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
void BM_ParseJsonFlatList(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::string text = "[";
    // count empty lists give 3·count + 1 bytes. 66,666 of them make 199,999 bytes, about the
    // 200,012 of the nested text at depth 100,000.
    for (size_t i = 0; i < count; ++i) text += i == 0 ? "[]" : ",[]";
    text += "]";
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::parse_json(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseJsonDeepNesting)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJsonFlatList)->Arg(66666)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
