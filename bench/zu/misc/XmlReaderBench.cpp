// Throughput of the XML reader on a generated ~5 MB document shaped like the
// game's declaration and settings files, against expat on the same bytes with
// equivalent do-little callbacks, and against a bare memchr scan for '<' as
// the floor no reader can beat.
#include "zu/misc/UberXml.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#ifdef ZU_HAVE_EXPAT
#include <expat.h>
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

void BM_UberXMLParse(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state)
    {
        size_t events = 0;
        const int result = UberXMLParse(document.data(), document.size(), &events, &CountNode,
                                        &CountAttribute, &CountNode, &CountNode, &CountContent);
        if (result != 1)
            state.SkipWithError("reader refused the document");
        benchmark::DoNotOptimize(events);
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
