// Throughput of the XML reader on a generated ~5 MB document shaped like the
// game's declaration and settings files, against expat on the same bytes with
// equivalent do-little callbacks, against pugixml (the fastest reader we know
// of) building its tree of the same bytes, and against a bare memchr scan for
// '<' as the floor no reader can beat. BM_UberXMLAgainstPugixml times both
// back to back and reports uber_speed_vs_pugixml, the ratio that holds on a
// busy machine (above 1: ours is faster).
#include "zu/misc/UberXml.h"

#include "support/PairTimer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef ZU_HAVE_EXPAT
#include <expat.h>
#endif

#ifdef ZU_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

constexpr size_t kDocumentBytes = 5 * 1024 * 1024;

// Groups of images with parts and frame lists, localized strings with
// entities and UTF-8 text, named settings objects and the odd comment.
std::string MakeDocument()
{
    std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n";
    for (unsigned group = 0; document.size() < kDocumentBytes; ++group)
    {
        const std::string g = std::to_string(group);
        document += "  <group id=\"group_" + g + "\" flags=\"" + std::to_string(group % 4) + "\">\n";
        if (group % 8 == 0)
            document += "    <!-- scene " + g + ": hidden objects and their hints -->\n";
        for (unsigned image = 0; image < 6; ++image)
        {
            const std::string i = std::to_string(image);
            document += "    <image id=\"img_" + g + "_" + i + "\" path=\"images/scene_" + g + "/object_" + i +
                        ".png\" cols=\"4\" rows=\"2\" anim_type=\"1\" frame_delay=\"100,100,120,80\">\n"
                        "      <part x=\"0\" y=\"0\" w=\"64\" h=\"64\"/>\n"
                        "      <part x=\"64\" y=\"0\" w=\"64\" h=\"64\"/>\n"
                        "    </image>\n";
        }
        document += "    <string id=\"" + g + "\">Find the &quot;golden key&quot; &amp; open the door to the caf\xC3\xA9"
                    " \xE2\x80\x94 it&apos;s behind the &lt;painting&gt;&#x21;</string>\n"
                    "    <string id=\"" + g + "1\">Plain hint text without any entity in it at all.</string>\n"
                    "    <named_object name=\"music_" + g + "\"><track file=\"music/theme_" + g +
                    ".ogg\" volume=\"80\" loop=\"true\"/></named_object>\n"
                    "  </group>\n";
    }
    document += "</resources>\n";
    return document;
}

const std::string& Document()
{
    static const std::string document = MakeDocument();
    return document;
}

// Each callback does as little as expat's handlers below: count the event.
void CountNode(void* user, UberXMLNodeTag*, unsigned long) { ++*static_cast<size_t*>(user); }
void CountAttribute(void* user, UberXMLNodeTag*, unsigned long, const UberXMLStringTag*,
                    const UberXMLStringTag*, char)
{
    ++*static_cast<size_t*>(user);
}
void CountContent(void* user, UberXMLNodeTag*, unsigned long, char) { ++*static_cast<size_t*>(user); }

int ParseWithUberXML(const std::string& document)
{
    size_t events = 0;
    const int result = UberXMLParse(document.data(), document.size(), &events, &CountNode, &CountAttribute,
                                    &CountNode, &CountNode, &CountContent);
    benchmark::DoNotOptimize(events);
    return result;
}

void BM_UberXMLParse(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state)
    {
        if (ParseWithUberXML(document) != 1)
            state.SkipWithError("reader refused the document");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_UberXMLParse)->Unit(benchmark::kMillisecond);

#ifdef ZU_HAVE_EXPAT
void ExpatStart(void* user, const XML_Char*, const XML_Char** attributes)
{
    size_t& events = *static_cast<size_t*>(user);
    ++events;
    for (; *attributes; attributes += 2)
        ++events;
}
void ExpatEnd(void* user, const XML_Char*) { ++*static_cast<size_t*>(user); }
void ExpatText(void* user, const XML_Char*, int) { ++*static_cast<size_t*>(user); }

void BM_ExpatParse(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state)
    {
        size_t events = 0;
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetUserData(parser, &events);
        XML_SetElementHandler(parser, &ExpatStart, &ExpatEnd);
        XML_SetCharacterDataHandler(parser, &ExpatText);
        if (XML_Parse(parser, document.data(), int(document.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("expat refused the document");
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_ExpatParse)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZU_HAVE_PUGIXML
// pugixml at its best: the pages of its tree come back from a free list
// instead of as fresh memory from the kernel, which costs more than the parse
// itself, and it does what our reader does (entities decoded, no line end or
// attribute blank conversion), from the same read-only bytes.
class CRecycledBlocks
{
public:
    static void* Allocate(size_t size)
    {
        std::vector<void*>& free = Instance().m_Free[size];
        if (!free.empty())
        {
            void* const block = free.back();
            free.pop_back();
            return block;
        }
        auto* const header = static_cast<size_t*>(std::malloc(size + kHeaderBytes));
        if (!header)
            return nullptr;
        *header = size;
        return reinterpret_cast<char*>(header) + kHeaderBytes;
    }
    static void Deallocate(void* block)
    {
        const size_t size = *reinterpret_cast<size_t*>(static_cast<char*>(block) - kHeaderBytes);
        Instance().m_Free[size].push_back(block);
    }

private:
    static constexpr size_t kHeaderBytes = 16; // keeps blocks as aligned as malloc's
    static CRecycledBlocks& Instance()
    {
        static CRecycledBlocks blocks;
        return blocks;
    }
    std::unordered_map<size_t, std::vector<void*>> m_Free;
};

bool ParseWithPugixml(const std::string& document)
{
    pugi::set_memory_management_functions(&CRecycledBlocks::Allocate, &CRecycledBlocks::Deallocate);
    pugi::xml_document tree;
    const bool parsed = bool(tree.load_buffer(document.data(), document.size(),
                                              pugi::parse_minimal | pugi::parse_escapes, pugi::encoding_utf8));
    benchmark::DoNotOptimize(tree.first_child());
    return parsed;
}

void BM_PugixmlParse(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state)
    {
        if (!ParseWithPugixml(document))
            state.SkipWithError("pugixml refused the document");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

// pugixml as most programs call it: default options, memory from malloc.
void BM_PugixmlParseAsShipped(benchmark::State& state)
{
    const std::string& document = Document();
    pugi::set_memory_management_functions(&std::malloc, &std::free);
    for (auto _ : state)
    {
        pugi::xml_document tree;
        if (!tree.load_buffer(document.data(), document.size()))
            state.SkipWithError("pugixml refused the document");
        benchmark::DoNotOptimize(tree.first_child());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_PugixmlParseAsShipped)->Unit(benchmark::kMillisecond);

void BM_UberXMLAgainstPugixml(benchmark::State& state)
{
    const std::string& document = Document();
    zu::bench::CPairTimer timer;
    bool parsed = true;
    for (auto _ : state)
    {
        timer.TimeFirst([&] { parsed = ParseWithPugixml(document) && parsed; });
        timer.TimeSecond([&] { parsed = ParseWithUberXML(document) == 1 && parsed; });
    }
    if (!parsed)
        state.SkipWithError("a reader refused the document");
    timer.Report(state, "pugixml_us", "uber_us", "uber_speed_vs_pugixml");
}
BENCHMARK(BM_UberXMLAgainstPugixml)->Unit(benchmark::kMillisecond);
#endif

void BM_MemchrFloor(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state)
    {
        size_t tags = 0;
        const char* p = document.data();
        const char* const end = p + document.size();
        while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))))
        {
            ++tags;
            ++p;
        }
        benchmark::DoNotOptimize(tags);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_MemchrFloor)->Unit(benchmark::kMillisecond);

} // namespace
