/*
 * Checks the XML text a writer collects and the files it saves. Elements write into the writer as
 * they are built and close their tags when flushed or destroyed, so the tests use scopes or Flush
 * to finish a document before reading it. One group compares the collected text, one test parses a
 * saved document back through callbacks, and a fixture with a temporary folder and a log capture
 * checks saving. Where a save fails, the tests expect what was on disk before to be unchanged.
 */
#include "zu/misc/XmlWriter.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/WorkingDirectory.h"
#include "zu/misc/UberXml.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

using zu::misc::CXmlElement;
using zu::misc::CXmlWriter;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Widens byte by byte, which is right for ASCII alone; a UTF-8 sequence would come out as several
// wrong characters.
std::wstring Wide(const std::string& ascii)
{
    return std::wstring(ascii.begin(), ascii.end());
}

// GetContent hands over a buffer the caller must release with free. The starting null and 0 make
// the result an empty string if the call fails without setting them.
std::string Content(const CXmlWriter& writer)
{
    char* data = nullptr;
    unsigned long size = 0;
    EXPECT_TRUE(writer.GetContent(data, size));
    const std::string text(data, size);
    std::free(data);
    return text;
}

// Files of a folder, for checking that no temporary file stays behind.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The directory iterator's order is unspecified, so the names are sorted to compare with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(XmlWriterTest, DocumentShapes)
{
    struct Row
    {
        const char* name;
        void (*build)(CXmlWriter&);
        bool header;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"declaration only", [](CXmlWriter&) {}, true, kDeclaration},
        {"nothing", [](CXmlWriter&) {}, false, ""},
        {"element without attributes or children",
         [](CXmlWriter& w) { CXmlElement e(w, "a"); }, false, "<a />\n"},
        {"two attributes and one child",
         [](CXmlWriter& w) {
             CXmlElement e(w, "profile");
             e.Attr("name", "p1");
             e.Attr("level", "3");
             // Declared after e, child is destroyed first, so its tag is written before the
             // parent's end tag. The attributes come earlier because a child ends the parent's
             // start tag.
             CXmlElement child(e, "item");
         },
         true, kDeclaration + "<profile name=\"p1\" level=\"3\" >\n<item />\n</profile>\n"},
        {"nested children close their parents once",
         [](CXmlWriter& w) {
             CXmlElement root(w, "r");
             {
                 // The inner scope destroys inner and then first, so both are closed before second
                 // is started.
                 CXmlElement first(root, "a");
                 CXmlElement inner(first, "b");
                 inner.Attr("x", "1");
             }
             CXmlElement second(root, "c");
         },
         false, "<r >\n<a >\n<b x=\"1\" />\n</a>\n<c />\n</r>\n"},
        {"narrow values are written unchanged, wide ones escaped",
         [](CXmlWriter& w) {
             CXmlElement e(w, "e");
             e.Attr("n", "a<b");
             // Wide text is escaped and turned into UTF-8: U+00E9 becomes the bytes C3 A9 and the
             // tab a character reference. A caller passing narrow text has to escape it
             // beforehand.
             e.Attr("w", L"a<b & \"\u00e9\"\t");
         },
         false, "<e n=\"a<b\" w=\"a&lt;b &amp; &quot;\xC3\xA9&quot;&#x09;\" />\n"},
        {"text written between elements lands where it is written",
         [](CXmlWriter& w) {
             CXmlElement e(w, "e");
             // Ends the start tag as a child element would, so that raw text can follow inside the
             // element.
             e.OnChildAdded();
             w.Write("raw", -1);
             // A length of 4 drops the exclamation mark, while -1 above means up to the
             // terminating null.
             w.Write("text!", 4);
         },
         false, "<e >\nrawtext</e>\n"},
        {"flush twice ends once",
         [](CXmlWriter& w) {
             CXmlElement e(w, "e");
             e.Flush();
             e.Flush();
         },
         false, "<e />\n"},
    };
    for (const Row& row : rows) {
        CXmlWriter writer(row.header, false);
        row.build(writer);
        EXPECT_EQ(Content(writer), row.expected) << row.name;
    }
}

TEST(XmlWriterTest, FlushedElementWritesNothingMoreWhenDestroyed)
{
    CXmlWriter writer(false, false);
    {
        CXmlElement e(writer, "e");
        CXmlElement child(e, "c");
        // The child is finished before its parent; both destructors then run at the closing brace
        // and must add nothing.
        child.Flush();
        e.Flush();
        EXPECT_EQ(Content(writer), "<e >\n<c />\n</e>\n");
    }
    EXPECT_EQ(Content(writer), "<e >\n<c />\n</e>\n");
}

TEST(XmlWriterTest, EmptyWriterHandsOutAnEmptyBuffer)
{
    CXmlWriter writer(false, false);
    char* data = nullptr;
    // Starts at 1 so that the 0 checked below must come from the call.
    unsigned long size = 1;
    ASSERT_TRUE(writer.GetContent(data, size));
    EXPECT_EQ(size, 0u);
    EXPECT_NE(data, nullptr);
    std::free(data);
}

// Text that spans chunks, of a length that is not a multiple of anything.
std::string LongText(size_t length)
{
    std::string text(length, ' ');
    // Stepping by 7 alone would repeat every 26 characters; adding i / 13 shifts the pattern.
    // Index 0 gives 'a', while index 26 gives (182 + 2) % 26 = 2, which is 'c'.
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    return text;
}

TEST(XmlWriterTest, LongDocumentIsCopiedAndSavedWhole)
{
    zu::test::TempDir dir;
    // One write larger than two chunks, then small writes across the next boundary.
    const std::string big = LongText(2 * CXmlWriter::kChunkBytes + 1234);
    std::string expected = kDeclaration + big;
    CXmlWriter writer(true, false);
    writer.Write(big.c_str(), static_cast<int>(big.size()));
    while (expected.size() < 3 * CXmlWriter::kChunkBytes + 10) {
        writer.Write("0123456789", 10);
        expected += "0123456789";
    }
    EXPECT_EQ(Content(writer), expected);

    const std::string path = dir.File("big.xml");
    EXPECT_TRUE(writer.SaveToFile(Wide(path)));
    EXPECT_EQ(zu::test::ReadFile(path), expected);
}

struct ParsedElement
{
    std::string name;
    // The node index given to the start callback: 0 for the root, 1 for its children.
    unsigned long depth;
    std::vector<std::pair<std::string, std::string>> attributes;
};

void OnStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
{
    auto* elements = static_cast<std::vector<ParsedElement>*>(user);
    elements->push_back({std::string(nodes[index].name.text, nodes[index].name.length), index, {}});
}

void OnAttribute(void* user, UberXMLNodeTag*, unsigned long, const UberXMLStringTag* name,
                 const UberXMLStringTag* value, char utf8)
{
    auto* elements = static_cast<std::vector<ParsedElement>*>(user);
    EXPECT_EQ(utf8, 1);
    // Adding to the last element relies on the parser reporting attributes before it starts the
    // next element.
    elements->back().attributes.emplace_back(std::string(name->text, name->length),
                                             std::string(value->text, value->length));
}

TEST(XmlWriterTest, SavedDocumentReadsBackThroughTheReader)
{
    zu::test::TempDir dir;
    // Covers the characters with special meaning in XML, UTF-8 lengths of two, three and four
    // bytes, and a tab and newline, which an XML parser would turn into spaces if they stood
    // unescaped in an attribute.
    const std::wstring tricky = L"<\u00e9&\"'> \u4e2d \U0001F600\ttab\nline";
    {
        CXmlWriter writer(true, false);
        CXmlElement root(writer, "saves");
        root.Attr("version", "2");
        for (int i = 0; i < 3; ++i) {
            CXmlElement profile(root, "profile");
            profile.Attr("id", std::to_string(i).c_str());
            profile.Attr("name", tricky.c_str());
            CXmlElement level(profile, "level");
            level.Attr("done", "true");
        }
        // root is still in scope, so it is flushed to get its end tag into the file.
        root.Flush();
        ASSERT_TRUE(writer.SaveToFile(Wide(dir.File("saves.xml"))));
    }
    const std::string text = zu::test::ReadFile(dir.File("saves.xml"));
    std::vector<ParsedElement> elements;
    ASSERT_EQ(UberXMLParse(text.data(), text.size(), &elements, OnStart, OnAttribute, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(elements.size(), 7u);
    EXPECT_EQ(elements[0].name, "saves");
    EXPECT_EQ(elements[0].attributes, (std::vector<std::pair<std::string, std::string>>{{"version", "2"}}));
    const std::string trickyUtf8 = "<\xC3\xA9&\"'> \xE4\xB8\xAD \xF0\x9F\x98\x80\ttab\nline";
    for (int i = 0; i < 3; ++i) {
        // In document order the profiles sit at 1, 3 and 5, each followed by its level.
        const ParsedElement& profile = elements[1 + 2 * i];
        EXPECT_EQ(profile.name, "profile");
        EXPECT_EQ(profile.depth, 1u);
        EXPECT_EQ(profile.attributes, (std::vector<std::pair<std::string, std::string>>{
                                          {"id", std::to_string(i)}, {"name", trickyUtf8}}));
        EXPECT_EQ(elements[2 + 2 * i].name, "level");
        EXPECT_EQ(elements[2 + 2 * i].depth, 2u);
    }
}

class XmlWriterSaveTest : public testing::Test
{
protected:
    // A document larger than a chunk, so a save takes several writes.
    void FillDocument()
    {
        CXmlElement root(m_Writer, "root");
        const std::string value = LongText(1000);
        // 300 values of 1000 characters make over 300,000 bytes, well past the 64 KiB limit set in
        // the failed-write test.
        for (int i = 0; i < 300; ++i) {
            CXmlElement child(root, "child");
            child.Attr("v", value.c_str());
        }
    }

    zu::test::TempDir m_Dir;
    zu::test::LogCapture m_Log;
    CXmlWriter m_Writer{true, false};
};

TEST_F(XmlWriterSaveTest, SaveReplacesTheFileAndKeepsItsPermissions)
{
    const std::string path = m_Dir.Write("options.xml", "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    FillDocument();
    ASSERT_TRUE(m_Writer.SaveToFile(Wide(path)));
    EXPECT_EQ(zu::test::ReadFile(path), Content(m_Writer));
    struct stat info{};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Listing(m_Dir.Path()), std::vector<std::string>{"options.xml"});
}

TEST_F(XmlWriterSaveTest, BackslashesSeparateFoldersToo)
{
    m_Dir.Write("saves/keep", "");
    m_Writer.Write("<a />\n", -1);
    // On POSIX a backslash is an ordinary name character, so the writer has to treat it as a
    // separator to reach the folder.
    ASSERT_TRUE(m_Writer.SaveToFile(Wide(m_Dir.Path() + "\\saves\\a.xml")));
    EXPECT_EQ(zu::test::ReadFile(m_Dir.File("saves/a.xml")), kDeclaration + "<a />\n");
}

TEST_F(XmlWriterSaveTest, EmptyWriterSavesAnEmptyFile)
{
    // m_Writer holds the declaration from the start, so a separate writer without it is needed
    // here.
    CXmlWriter empty(false, false);
    const std::string path = m_Dir.Write("options.xml", "old");
    EXPECT_TRUE(empty.SaveToFile(Wide(path)));
    EXPECT_EQ(zu::test::ReadFile(path), "");
    EXPECT_TRUE(empty.SaveToFile(Wide(m_Dir.File("new.xml"))));
    ASSERT_TRUE(std::filesystem::exists(m_Dir.File("new.xml")));
    EXPECT_EQ(zu::test::ReadFile(m_Dir.File("new.xml")), "");
    EXPECT_EQ(Listing(m_Dir.Path()), (std::vector<std::string>{"new.xml", "options.xml"}));
}

TEST_F(XmlWriterSaveTest, NamesUpToTheSystemsLimitAreSaved)
{
    // The temporary file beside such a name must not be longer than it.
    const zu::test::WorkingDirectory here(m_Dir.Path());
    FillDocument();
    // The four characters of the extension are part of the length; 255 bytes is the usual Linux
    // limit for one name.
    for (const size_t length : {241u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".xml";
        m_Dir.Write(name, "old");
        ASSERT_TRUE(m_Writer.SaveToFile(Wide(name))) << m_Log.Text();
        EXPECT_EQ(zu::test::ReadFile(m_Dir.File(name)), Content(m_Writer));
        // Each name is removed again so the listing at the end shows nothing but leftovers.
        std::remove(m_Dir.File(name).c_str());
    }
    EXPECT_TRUE(Listing(m_Dir.Path()).empty()) << "no temporary file is left behind";
}

TEST_F(XmlWriterSaveTest, FolderThatCannotHoldFilesFailsTheSave)
{
    // The parent is a regular file: no one, root included, can create files in it.
    const std::string parent = m_Dir.Write("plain", "not a folder");
    FillDocument();
    const std::wstring path = Wide(parent + "/options.xml");
    EXPECT_FALSE(m_Writer.SaveToFile(path));
    EXPECT_EQ(zu::test::ReadFile(parent), "not a folder");
    EXPECT_TRUE(m_Log.Contains("[xmlwriter][3]: Cannot open file to save (\"" + parent + "/options.xml\")"))
        << m_Log.Text();
}

TEST_F(XmlWriterSaveTest, ReadOnlyFolderKeepsTheOldFile)
{
    const std::string folder = m_Dir.File("locked");
    const std::string path = m_Dir.Write("locked/options.xml", "old");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Root writes into read-only folders; then this case cannot be made.
    const std::string probe = folder + "/probe";
    if (FILE* file = std::fopen(probe.c_str(), "w")) {
        std::fclose(file);
        std::remove(probe.c_str());
        // Write permission on the folder is needed to delete what is in it, so it is restored
        // before leaving the test.
        chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "the file system lets this user write into read-only folders";
    }
    FillDocument();
    EXPECT_FALSE(m_Writer.SaveToFile(Wide(path)));
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(zu::test::ReadFile(path), "old");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"options.xml"});
}

TEST_F(XmlWriterSaveTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary)
{
    const std::string path = m_Dir.Write("options.xml", "old");
    FillDocument();
    // A file size limit makes the writes fail part-way, as a full disk would.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // The default action of SIGXFSZ ends the process; with the signal ignored, a write past the
    // limit fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = previous;
    // Lowering the soft limit alone lets the process raise it again afterwards.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = m_Writer.SaveToFile(Wide(path));
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // output of their own.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(zu::test::ReadFile(path), "old");
    EXPECT_EQ(Listing(m_Dir.Path()), std::vector<std::string>{"options.xml"});
    EXPECT_TRUE(m_Log.Contains("[xmlwriter][3]: Cannot write file to save (\"" + path + "\")")) << m_Log.Text();
}

TEST_F(XmlWriterSaveTest, TargetThatIsAFolderIsLeftAlone)
{
    // Writing a file inside makes options.xml a non-empty folder.
    m_Dir.Write("options.xml/inside", "kept");
    FillDocument();
    EXPECT_FALSE(m_Writer.SaveToFile(Wide(m_Dir.File("options.xml"))));
    EXPECT_EQ(zu::test::ReadFile(m_Dir.File("options.xml/inside")), "kept");
    EXPECT_EQ(Listing(m_Dir.Path()), std::vector<std::string>{"options.xml"});
}

} // namespace
