// Settings lookups per second on a tree shaped like the game's GUI layouts,
// against std::map<std::string, std::string> lookups of the same keys as the
// floor.
//
// The tree: 40 windows, each with 25 widgets of 10 attributes (id, position,
// size, image, font, text, ...) loaded from XML. Lookups find widgets by name
// among their siblings, windows by their id attribute, and values by name.
#include "zu/core/Settings.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using zu::core::CSettings;
using zu::core::CSettingsGroup;
using Id = CSettingsGroup::IdString;

constexpr int kWindows = 40;
constexpr int kWidgets = 25;
const char* const kAttributes[] = {"id", "x", "y", "width", "height", "image", "font", "text", "align", "visible"};
// Must equal the number of names in kAttributes. Layout and FlatWidget index the array up to this
// count, while the value benchmarks take their keys from the whole array: a larger count would
// read past its end, a smaller one would leave keys that neither the tree nor the map holds.
constexpr int kAttributeCount = 10;

// The kind repeats every five widgets but the number does not, so names are unique within a
// window: 5 gives button_5 and 14 gives slider_14, the two names the benchmarks below spell out.
std::string WidgetName(int i)
{
    static const char* const kKinds[] = {"button", "label", "image", "checkbox", "slider"};
    return std::string(kKinds[i % 5]) + "_" + std::to_string(i);
}

std::string Layout()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gui>\n";
    for (int w = 0; w < kWindows; ++w) {
        // All windows share one element name and differ in their id, so a particular one can only
        // be picked out by that attribute, as BM_SettingsWindowById does.
        xml += "<window id='window_" + std::to_string(w) + "' modal='false'>\n";
        for (int i = 0; i < kWidgets; ++i) {
            xml += "<" + WidgetName(i);
            // Window 0, widget 5, attribute 3 gives width='53' on button_5.
            for (int a = 0; a < kAttributeCount; ++a)
                xml += std::string(" ") + kAttributes[a] + "='" + std::to_string(w * 100 + i * 10 + a) + "'";
            xml += "/>\n";
        }
        xml += "</window>\n";
    }
    return xml + "</gui>\n";
}

// Parsed at the first call and never deleted, so references into the tree stay valid across
// benchmarks. Callers fetch it before their timed loop, which keeps the parsing out of the
// figures.
const CSettings& Tree()
{
    static CSettings* const s_Tree = [] {
        auto* tree = new CSettings;
        tree->LoadXmlString(Layout());
        return tree;
    }();
    return *s_Tree;
}

// The floor: one map per widget, keyed by attribute name.
const std::map<std::string, std::string>& FlatWidget()
{
    static const std::map<std::string, std::string> s_Map = [] {
        std::map<std::string, std::string> map;
        for (int a = 0; a < kAttributeCount; ++a)
            map[kAttributes[a]] = std::to_string(a);
        return map;
    }();
    return s_Map;
}

// The floor for child lookups: widgets of one window by name.
const std::map<std::string, std::string>& FlatWindow()
{
    static const std::map<std::string, std::string> s_Map = [] {
        std::map<std::string, std::string> map;
        for (int i = 0; i < kWidgets; ++i)
            map[WidgetName(i)] = std::to_string(i);
        return map;
    }();
    return s_Map;
}

void BM_SettingsGetChild(benchmark::State& state)
{
    const CSettingsGroup& window = Tree().GetChild("gui").GetChild("window");
    // The identifiers are made before the loop, so only the lookup is timed;
    // BM_SettingsGetChildFromLiteral adds the cost of making one.
    std::vector<Id> names;
    for (int i = 0; i < kWidgets; ++i)
        names.emplace_back(WidgetName(i));
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&window.GetChild(names[n]));
        // Wraps by comparison, 24 going back to 0, so that no division is added to the timed work.
        n = n + 1 == names.size() ? 0 : n + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGetChild);

// The usual call form: the name is a literal turned into an identifier per call.
void BM_SettingsGetChildFromLiteral(benchmark::State& state)
{
    const CSettingsGroup& window = Tree().GetChild("gui").GetChild("window");
    for (auto _ : state)
        benchmark::DoNotOptimize(&window.GetChild("slider_14"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGetChildFromLiteral);

void BM_MapFindChild(benchmark::State& state)
{
    const auto& map = FlatWindow();
    // The same 25 names in the same order as in BM_SettingsGetChild, also built ahead, so the two
    // loops differ only in the lookup.
    std::vector<std::string> names;
    for (int i = 0; i < kWidgets; ++i)
        names.push_back(WidgetName(i));
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(names[n]));
        n = n + 1 == names.size() ? 0 : n + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapFindChild);

void BM_SettingsGetValue(benchmark::State& state)
{
    // Every window holds the same widget names, so button_5 is found whichever window the lookup
    // by name returns.
    const CSettingsGroup& widget = Tree().GetChild("gui").GetChild("window").GetChild("button_5");
    std::vector<Id> keys(std::begin(kAttributes), std::end(kAttributes));
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&widget.GetValue(keys[n]));
        n = n + 1 == keys.size() ? 0 : n + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGetValue);

void BM_MapFindValue(benchmark::State& state)
{
    const auto& map = FlatWidget();
    std::vector<std::string> keys(std::begin(kAttributes), std::end(kAttributes));
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[n]));
        n = n + 1 == keys.size() ? 0 : n + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MapFindValue);

void BM_SettingsGetTypedValue(benchmark::State& state)
{
    const CSettingsGroup& widget = Tree().GetChild("gui").GetChild("window").GetChild("button_5");
    const Id key("width");
    for (auto _ : state) {
        // Reset on each pass, so no result carries over from the previous one. The attribute is
        // written in the XML as decimal text, so this form yields a number where
        // BM_SettingsGetValue takes the stored value.
        int width = 0;
        widget.GetValue(key, width);
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsGetTypedValue);

void BM_SettingsWindowById(benchmark::State& state)
{
    const CSettingsGroup& gui = Tree().GetChild("gui");
    const Id window("window");
    const Id id("id");
    // Cycling through all 40 ids averages over windows at the start and at the end of the layout,
    // instead of timing one favoured position.
    std::vector<std::string> ids;
    for (int w = 0; w < kWindows; ++w)
        ids.push_back("window_" + std::to_string(w));
    size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&gui.GetChildByAttribute(window, id, ids[n]));
        n = n + 1 == ids.size() ? 0 : n + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SettingsWindowById);

} // namespace
