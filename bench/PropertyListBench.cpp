// Saving and opening property lists: a document of 1,000 objects in both forms,
// and flat dictionaries up to 100,000 entries to show that the time grows
// linearly with the size.

#include "platform/PropertyList.h"

#include <benchmark/benchmark.h>

namespace {

// A document as the canvas writes it: "ObjectsList" of object dictionaries with
// about 40 keys, mostly strings, a few numbers and archived data.
PropertyList documentOf(int objects) {
    PropertyList doc = PropertyList::makeDictionary({{"StripwiseDocumentVersion", 3}, {"Measurements", "Centimeters"}});
    // The reference points at the array inside doc, so the appends below fill the document itself.
    PropertyList& list = doc.set("ObjectsList", PropertyList::makeArray());
    list.array().reserve(static_cast<std::size_t>(objects));
    for (int i = 0; i < objects; ++i) {
        PropertyList o = PropertyList::makeDictionary();
        // Objects 0, 3, 6 and so on are barcodes, the other two thirds plain rectangles.
        o.set("Class", i % 3 ? "ColorRect" : "ColorBarcode");
        o.set("Bounds", "{{" + std::to_string(i % 200) + ".00, 12.50}, {144.00, 72.00}}");
        // These 34 keys and the six set by name make 40 per object. Values recur across objects:
        // object 0's Key31 and object 1's Key0 are both "31.00".
        for (int k = 0; k < 34; ++k) o.set("Key" + std::to_string(k), std::to_string(i * 31 + k) + ".00");
        o.set("Tag", i);
        o.set("Angle", i * 0.5);
        // The cast wraps at 256, so object 256 has the same fill bytes as object 0. Each stroke
        // colour equals the next object's fill colour.
        o.set("FillColor", PlistData(64, static_cast<std::uint8_t>(i)));
        o.set("StrokeColor", PlistData(64, static_cast<std::uint8_t>(i + 1)));
        // Moved, so the finished dictionary is not copied into the list.
        list.append(std::move(o));
    }
    return doc;
}

// The index makes every key distinct, so the dictionary really holds as many entries as asked for.
PropertyList flatOf(int entries) {
    PropertyList d = PropertyList::makeDictionary();
    for (int i = 0; i < entries; ++i) d.set("Custom" + std::to_string(i), "value " + std::to_string(i));
    return d;
}

// The list is built by the caller before the loop starts, so only serializing is timed. The size
// reported is that of the last pass.
void save(benchmark::State& state, const PropertyList& p, PlistFormat format) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto out = p.serialize(format);
        bytes = out->size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetComplexityN(state.range(0));
}

// Serializes once ahead of the loop, so the timing covers parsing alone, from the same bytes each
// time.
void open(benchmark::State& state, const PropertyList& p, PlistFormat format) {
    const PlistData bytes = *p.serialize(format);
    for (auto _ : state) {
        auto back = PropertyList::parse(bytes);
        benchmark::DoNotOptimize(back);
    }
    // Gives the complexity fit its N, the benchmark's own argument; it matters only for benchmarks
    // registered with Complexity.
    state.SetComplexityN(state.range(0));
}

// Building a flat dictionary key by key, then looking every key up: what the
// readers, the document writers and the settings do with large dictionaries.
void BM_FlatBuild(benchmark::State& state) {
    // The key strings are made before timing starts, so formatting them does not count towards the
    // dictionary's cost.
    const int entries = static_cast<int>(state.range(0));
    std::vector<std::string> keys;
    for (int i = 0; i < entries; ++i) keys.push_back("Custom" + std::to_string(i));
    for (auto _ : state) {
        // A new dictionary each pass makes every set an insertion; reusing one would time
        // overwrites after the first pass.
        PlistDictionary d;
        for (int i = 0; i < entries; ++i) d.set(keys[static_cast<std::size_t>(i)], i);
        std::int64_t sum = 0;
        // Each key was set just above, so every lookup finds its entry. Summing the values gives
        // the lookups a result that DoNotOptimize can keep alive.
        for (const std::string& key : keys) sum += d.find(key)->asInteger();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

void BM_DocumentSaveBinary(benchmark::State& s) { save(s, documentOf(static_cast<int>(s.range(0))), PlistFormat::Binary); }
void BM_DocumentOpenBinary(benchmark::State& s) { open(s, documentOf(static_cast<int>(s.range(0))), PlistFormat::Binary); }
void BM_DocumentSaveXml(benchmark::State& s) { save(s, documentOf(static_cast<int>(s.range(0))), PlistFormat::Xml); }
void BM_DocumentOpenXml(benchmark::State& s) { open(s, documentOf(static_cast<int>(s.range(0))), PlistFormat::Xml); }
void BM_FlatSaveBinary(benchmark::State& s) { save(s, flatOf(static_cast<int>(s.range(0))), PlistFormat::Binary); }
void BM_FlatOpenBinary(benchmark::State& s) { open(s, flatOf(static_cast<int>(s.range(0))), PlistFormat::Binary); }
void BM_FlatSaveXml(benchmark::State& s) { save(s, flatOf(static_cast<int>(s.range(0))), PlistFormat::Xml); }
void BM_FlatOpenXml(benchmark::State& s) { open(s, flatOf(static_cast<int>(s.range(0))), PlistFormat::Xml); }

// The document benchmarks run at one size, so they have no complexity fit.
BENCHMARK(BM_DocumentSaveBinary)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentOpenBinary)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentSaveXml)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentOpenXml)->Arg(1000)->Unit(benchmark::kMillisecond);
// Runs at 1,000, 10,000 and 100,000 entries and fits the times to a straight line. Growth faster
// than linear shows as a larger RMS in the report; it does not fail the run.
BENCHMARK(BM_FlatBuild)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FlatSaveBinary)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FlatOpenBinary)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FlatSaveXml)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_FlatOpenXml)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
