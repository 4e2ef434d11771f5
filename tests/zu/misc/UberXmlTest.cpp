/*
 * Feeds small XML texts to UberXMLParse and compares the order and payload of its callbacks with
 * an expected string. TraceRecorder::Parse passes a recorder as the user pointer, and its
 * callbacks add tokens: S for an element's start, A for an attribute, H for the end of the opening
 * tag, C for content and E for the element's end. The number after the letter is the nesting
 * depth, and a following u marks UTF-8 mode. Broken callback rules collect in a second string that
 * must stay empty. ExpectCases runs tables of such cases; the later tests cover null data, missing
 * callbacks, user words and documents cut short.
 */
#include "zu/misc/UberXml.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// Records every callback as one token, and checks what a callback may rely on
// (records in bounds, names inside the document, decoded content terminated,
// raw content restored once its callback is over).
class TraceRecorder
{
public:
    // The recorder keeps pointers into the document without owning it, so the bytes must outlive
    // the recorder. m_End is one past the last byte.
    TraceRecorder(const char* document, size_t length) : m_Begin(document), m_End(document + length) {}

    // Copies the document into a heap block of exactly its size, so the
    // sanitizer sees any read past its end, and parses it.
    static int Parse(const std::string& document, std::string* trace, std::string* violations)
    {
        // For an empty document new char[0] still gives a non-null pointer, so that case exercises
        // a length of 0 and not the null-data path. The block has no terminator, which means the
        // parser has to rely on the length.
        const std::unique_ptr<char[]> copy(new char[document.size()]);
        std::memcpy(copy.get(), document.data(), document.size());
        TraceRecorder recorder(copy.get(), document.size());
        // The end callback is passed before the content callback, although an element's C token
        // comes before its E token in the traces.
        const int result = UberXMLParse(copy.get(), document.size(), &recorder, &OnNodeStart,
                                        &OnAttribute, &OnHeadEnd, &OnNodeEnd, &OnContent);
        *trace = recorder.m_Trace;
        *violations = recorder.m_Violations;
        return result;
    }

private:
    static TraceRecorder& Self(void* user) { return *static_cast<TraceRecorder*>(user); }

    static void OnNodeStart(void* user, UberXMLNodeTag* nodes, unsigned long index)
    {
        TraceRecorder& self = Self(user);
        self.CheckIndex(index);
        self.CheckInDocument(nodes[index].name, "name");
        self.Add("S" + std::to_string(index) + ":" + Text(nodes[index].name));
    }

    // The name must point into the document, but a value with entities is decoded and may lie
    // elsewhere, so the value is checked for null and nothing more.
    static void OnAttribute(void* user, UberXMLNodeTag* nodes, unsigned long index,
                            const UberXMLStringTag* name, const UberXMLStringTag* value, char utf8)
    {
        TraceRecorder& self = Self(user);
        self.CheckIndex(index);
        self.CheckInDocument(*name, "attribute name");
        if (!value->text)
            self.m_Violations += "null value; ";
        self.Add("A" + std::to_string(index) + (utf8 ? "u" : "") + ":" + Text(*name) + "=[" +
                 Text(*value) + "]");
    }

    static void OnHeadEnd(void* user, UberXMLNodeTag*, unsigned long index)
    {
        Self(user).CheckIndex(index);
        Self(user).Add("H" + std::to_string(index));
    }

    static void OnNodeEnd(void* user, UberXMLNodeTag* nodes, unsigned long index)
    {
        TraceRecorder& self = Self(user);
        self.CheckIndex(index);
        // While the content callback runs, the record may point at decoded text outside the
        // document. By the time the element ends it must be null, as for an element without
        // content, or point at the raw text again.
        if (nodes[index].content.text && !self.InDocument(nodes[index].content))
            self.m_Violations += "content not restored; ";
        self.Add("E" + std::to_string(index));
    }

    static void OnContent(void* user, UberXMLNodeTag* nodes, unsigned long index, char utf8)
    {
        TraceRecorder& self = Self(user);
        self.CheckIndex(index);
        // Content taken directly from the document is followed by markup and not by a terminator,
        // so a terminator is demanded just for decoded content. A callback that handles both kinds
        // has to go by the length.
        const UberXMLStringTag& content = nodes[index].content;
        if (!content.text)
            self.m_Violations += "null content; ";
        else if (!self.InDocument(content) && content.text[content.length] != '\0')
            self.m_Violations += "decoded content not terminated; ";
        self.Add("C" + std::to_string(index) + (utf8 ? "u" : "") + ":[" + Text(content) + "]");
    }

    // Printable bytes as they are, others as \xNN.
    static std::string Text(const UberXMLStringTag& tag)
    {
        std::string text;
        // Going by the length and not by a terminator keeps zero bytes visible in a trace, as
        // \x00.
        for (uint32_t i = 0; i < tag.length; ++i)
        {
            // Without the unsigned cast a byte such as 0xC3 could be negative where char is
            // signed, and would print as FFFFFFC3 instead of C3.
            const unsigned char c = static_cast<unsigned char>(tag.text[i]);
            if (c >= 0x20 && c < 0x7F)
            {
                text += char(c);
            }
            else
            {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                text += escaped;
            }
        }
        return text;
    }

    bool InDocument(const UberXMLStringTag& tag) const
    {
        // The first two tests guarantee that m_End - tag.text is not negative, so the cast to
        // size_t cannot wrap into a huge length. An empty range exactly at the end counts as
        // inside.
        return tag.text >= m_Begin && tag.text <= m_End && tag.length <= size_t(m_End - tag.text);
    }
    void CheckInDocument(const UberXMLStringTag& tag, const char* what)
    {
        if (!InDocument(tag))
            m_Violations += std::string(what) + " outside the document; ";
    }
    void CheckIndex(unsigned long index)
    {
        // The index is the depth counted from 0, so the deepest valid one is kUberXMLMaxDepth - 1.
        if (index >= kUberXMLMaxDepth)
            m_Violations += "index out of range; ";
    }
    void Add(const std::string& token)
    {
        if (!m_Trace.empty())
            m_Trace += ' ';
        m_Trace += token;
    }

    const char* m_Begin;
    const char* m_End;
    std::string m_Trace;
    std::string m_Violations;
};

// One document with the tokens and the result it must give, 1 for accepted and 0 for refused. The
// trace is compared on refusal too, because callbacks made before the damage was met have already
// been delivered.
struct ParseCase
{
    const char* what;
    std::string document;
    std::string trace;
    int result;
};

void ExpectCases(const std::vector<ParseCase>& cases)
{
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string trace, violations;
        EXPECT_EQ(TraceRecorder::Parse(c.document, &trace, &violations), c.result);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(violations, "");
    }
}

const std::string kDeclaration = "<?xml version=\"1.0\"?>\n";
const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Builds, for depth 2, an n element inside another n element. The number of elements equals the
// greatest depth, which lets the tests step exactly over the nesting limit.
std::string Nested(int depth)
{
    std::string document = kDeclaration;
    for (int i = 0; i < depth; ++i)
        document += "<n>";
    for (int i = 0; i < depth; ++i)
        document += "</n>";
    return document;
}

// Gives the trace for Nested with the same depth, which must be at least 1. Depth 2 gives "S0:n H0
// S1:n H1 C1:[] E1 E0": the innermost element alone reports content, since an element with a child
// reports none.
std::string NestedTrace(int depth)
{
    std::string trace;
    for (int i = 0; i < depth; ++i)
        trace += (i ? " S" : "S") + std::to_string(i) + ":n H" + std::to_string(i);
    trace += " C" + std::to_string(depth - 1) + ":[]";
    for (int i = depth - 1; i >= 0; --i)
        trace += " E" + std::to_string(i);
    return trace;
}

// The first '>' may have at most 254 bytes before it: "<?xml" is 5 bytes, so 249 blanks are
// accepted and 250 are not. The word xml must be in lower case, while utf-8 is recognised in both
// cases tested. Without an element after the declaration the result is 0, even though nothing is
// malformed.
TEST(UberXmlParse, DeclarationDecidesAcceptanceAndMode)
{
    ExpectCases({
        {"empty document", "", "", 0},
        {"no declaration", "<root/>", "", 0},
        {"declaration without xml", "<?XML version=\"1.0\"?><a/>", "", 0},
        {"no '>' anywhere", "<?xml version=\"1.0\"", "", 0},
        {"declaration alone has no element", kDeclaration, "", 0},
        {"declaration and a comment only", kDeclaration + "<!-- nothing -->", "", 0},
        {"xml anywhere in the first tag", "xml><a/>", "S0:a H0 E0", 1},
        {"254 bytes before '>'", "<?xml" + std::string(249, ' ') + "><a/>", "S0:a H0 E0", 1},
        {"255 bytes before '>'", "<?xml" + std::string(250, ' ') + "><a/>", "", 0},
        {"upper-case UTF-8", "<?xml encoding='UTF-8'?><a x='1'>t</a>", "S0:a A0u:x=[1] H0 C0u:[t] E0", 1},
        {"lower-case utf-8", kUtf8Declaration + "<a x='1'/>", "S0:a A0u:x=[1] H0 E0", 1},
        {"other encodings read bytes", "<?xml encoding='latin1'?><a x='1'/>", "S0:a A0:x=[1] H0 E0", 1},
    });
}

TEST(UberXmlParse, ElementsAttributesAndContent)
{
    // The table fixes the lenient rules callers may depend on. A closing tag ends the innermost
    // open element whatever name it carries, an attribute name stops at the first character that
    // is not a name character, so font-size arrives as font, and a child or a comment next to text
    // suppresses the content callback. In the row with NUL bytes the s suffix matters: without it
    // the literal would end at its first zero byte.
    const std::string d = kDeclaration;
    ExpectCases({
        {"quotes of both kinds, blanks around '='", d + "<a x='1' y = \"2\"/>",
         "S0:a A0:x=[1] A0:y=[2] H0 E0", 1},
        {"text then a child: no content", d + "<a>text<b/></a>", "S0:a H0 S1:b H1 E1 E0", 1},
        {"only text", d + "<a>text</a>", "S0:a H0 C0:[text] E0", 1},
        {"nothing between open and close", d + "<a></a>", "S0:a H0 C0:[] E0", 1},
        {"comment then text: no content", d + "<a><!-- c -->text</a>", "S0:a H0 E0", 1},
        {"text then comment: no content", d + "<a>text<!-- c --></a>", "S0:a H0 E0", 1},
        {"siblings reuse the record", d + "<r><a>1</a><b k='v'>22</b></r>",
         "S0:r H0 S1:a H1 C1:[1] E1 S1:b A1:k=[v] H1 C1:[22] E1 E0", 1},
        {"name cut at a non-name character", d + "<a font-size=\"12\"/>", "S0:a A0:font=[12] H0 E0", 1},
        {"blanks before the name", d + "< a/>", "S0:a H0 E0", 1},
        {"closing names are not matched", d + "<a><b></a></b>", "S0:a H0 S1:b H1 C1:[] E1 E0", 1},
        {"empty closing tag gives empty content", d + "<a>text</>", "S0:a H0 C0:[] E0", 1},
        {"empty closing tag after a longer sibling", d + "<r><a>long text</a><a></></r>",
         "S0:r H0 S1:a H1 C1:[long text] E1 S1:a H1 C1:[] E1 E0", 1},
        {"other quote inside a value", d + "<a x=\"it's\" y='say \"hi\"'/>",
         "S0:a A0:x=[it's] A0:y=[say \"hi\"] H0 E0", 1},
        {"text outside elements is skipped", d + "junk<a/>junk", "S0:a H0 E0", 1},
        {"several top-level elements", d + "<a/><b/>", "S0:a H0 E0 S0:b H0 E0", 1},
        {"shortest comment", d + "<a/><!---->", "S0:a H0 E0", 1},
        {"comment hides markup", d + "<!-- <b/> --><a/>", "S0:a H0 E0", 1},
        {"NUL bytes are ordinary", d + "<a x='\0'>\0</a>"s, "S0:a A0:x=[\\x00] H0 C0:[\\x00] E0", 1},
        {"64 nested elements", Nested(64), NestedTrace(64), 1},
    });
}

TEST(UberXmlParse, EntitiesAndCharacterReferences)
{
    // Damaged entities still give a defined result instead of an error: an unknown name becomes
    // one zero byte up to its ';', and a reference with two digits but no ';' is still decoded. In
    // UTF-8 content a lead byte takes the following bytes with it, so 0xC3 swallows the '&' and
    // "amp;" stays as plain text, while byte mode decodes the same entity. In a UTF-8 value 0xC3
    // likewise hides the quote after it, and the value runs on to the next one.
    const std::string d = kDeclaration;
    const std::string u = kUtf8Declaration;
    ExpectCases({
        {"named, two-digit and one-digit references", d + "<a v=\"&lt;&#x41;&#x9;\"/>",
         "S0:a A0:v=[<A\\x09] H0 E0", 1},
        {"all five named entities in content", d + "<a>&lt;&gt;&amp;&quot;&apos;</a>",
         "S0:a H0 C0:[<>&\"'] E0", 1},
        {"entities amid text", d + "<a>x &amp; y</a>", "S0:a H0 C0:[x & y] E0", 1},
        {"lower-case hexadecimal digits", d + "<a v='&#x4a;&#x4A;'/>", "S0:a A0:v=[JJ] H0 E0", 1},
        {"unknown entity read as a reference", d + "<a v='&nbsp;x'/>", "S0:a A0:v=[\\x00x] H0 E0", 1},
        {"reference cut after one digit", d + "<a v='x&#x4'/>", "S0:a A0:v=[x] H0 E0", 1},
        {"reference cut before its ';'", d + "<a v='x&#x41'/>", "S0:a A0:v=[xA] H0 E0", 1},
        {"named entity cut by the value's end", d + "<a v='x&am'/>", "S0:a A0:v=[x] H0 E0", 1},
        {"entity-free values are not copied", d + "<a v='plain'/>", "S0:a A0:v=[plain] H0 E0", 1},
        {"long text after short ones", d + "<r><a>&amp;</a><b>" + std::string(1000, 'x') + "&amp;</b></r>",
         "S0:r H0 S1:a H1 C1:[&] E1 S1:b H1 C1:[" + std::string(1000, 'x') + "&] E1 E0", 1},
        {"UTF-8 content copies whole sequences", u + "<a>\xC3&amp;</a>", "S0:a H0 C0u:[\\xC3&amp;] E0", 1},
        {"byte mode decodes after any byte", d + "<a>\xC3&amp;</a>", "S0:a H0 C0:[\\xC3&] E0", 1},
        {"sequence cut by the content's end", u + "<a>&amp;\xF0</a>", "S0:a H0 C0u:[&\\xF0] E0", 1},
        {"valid UTF-8 content", u + "<a>caf\xC3\xA9 &amp; \xE2\x82\xAC</a>",
         "S0:a H0 C0u:[caf\\xC3\\xA9 & \\xE2\\x82\\xAC] E0", 1},
        {"UTF-8 value steps over sequences", u + "<a x=\"\xC3\"y\"/>", "S0:a A0u:x=[\\xC3\"y] H0 E0", 1},
    });
}

// Texts, values and names longer than a scan looks at one byte at a time, and
// marks just past that reach, read exactly as short ones do.
TEST(UberXmlParse, LongRunsReadLikeShortOnes)
{
    // The fillers of 20 and 40 letters push the interesting byte away from the beginning of a run.
    // Two rows check that an entity does not carry over: one seen in text before a child must not
    // affect the child's content, and one before an empty closing tag still gives empty content.
    // In a value the entity after a stray 0xE0 is decoded, unlike the one after 0xC3 in the UTF-8
    // content of the test above.
    const std::string d = kDeclaration;
    const std::string u = kUtf8Declaration;
    const std::string x20(20, 'x');
    const std::string x40(40, 'x');
    ExpectCases({
        {"long value with a late entity", d + "<a v='" + x20 + "&amp;" + x20 + "'/>",
         "S0:a A0:v=[" + x20 + "&" + x20 + "] H0 E0", 1},
        {"other quote deep in a long value", d + "<a v=\"" + x40 + "'" + x20 + "\"/>",
         "S0:a A0:v=[" + x40 + "'" + x20 + "] H0 E0", 1},
        {"UTF-8 deep in a long value", u + "<a v='" + x20 + "\xC3\xA9" + x20 + "'/>",
         "S0:a A0u:v=[" + x20 + "\\xC3\\xA9" + x20 + "] H0 E0", 1},
        {"sequence hides a late quote", u + "<a v='" + x20 + "\xC3'" + x20 + "'/>",
         "S0:a A0u:v=[" + x20 + "\\xC3'" + x20 + "] H0 E0", 1},
        {"entity in a broken sequence still decodes", u + "<a v='\xE0&lt;'/>",
         "S0:a A0u:v=[\\xE0<] H0 E0", 1},
        {"long content with a late entity", d + "<a>" + x40 + "&lt;" + x20 + "</a>",
         "S0:a H0 C0:[" + x40 + "<" + x20 + "] E0", 1},
        {"entity in text before a child is no content's", d + "<r>" + x20 + "&amp;<a>" + x20 + "</a></r>",
         "S0:r H0 S1:a H1 C1:[" + x20 + "] E1 E0", 1},
        {"entity in an empty closing tag's text", d + "<a>&amp;</>", "S0:a H0 C0:[] E0", 1},
        {"long text between elements", d + "<r>" + x40 + "<a/>" + x40 + "</r>", "S0:r H0 S1:a H1 E1 E0", 1},
        {"long names", d + "<abcdefghijklmnopqrstuvwxyz_0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ='1'/>",
         "S0:abcdefghijklmnopqrstuvwxyz_0123456789 A0:ABCDEFGHIJKLMNOPQRSTUVWXYZ=[1] H0 E0", 1},
        {"value closed by the document's last quote", d + "<a v='1' w=\"" + x20 + "\"/>",
         "S0:a A0:v=[1] A0:w=[" + x20 + "] H0 E0", 1},
        {"long comment", d + "<a>" + "<!--" + x40 + "-" + x40 + "-->" + "</a>", "S0:a H0 E0", 1},
    });
}

TEST(UberXmlParse, DamagedDocumentsFail)
{
    // The traces show how far the parser gets before it gives up, so a caller may have built
    // objects already when the result is 0. An element that breaks off inside its name gives no S
    // token, and content that is not closed gives no C token. For 65 nested elements the expected
    // trace is the one for 64 cut before its C token: 64 starts and heads, then refusal before the
    // next start. In the last row 0xC3 does not hide the quote in byte mode, so the value ends
    // there and the third quote opens one that is not closed.
    const std::string d = kDeclaration;
    const std::string u = kUtf8Declaration;
    ExpectCases({
        {"closing tag at depth 0", d + "<a/></a>", "S0:a H0 E0", 0},
        {"unterminated quoted value", d + "<a x=\"1", "S0:a", 0},
        {"65 nested elements", Nested(65), NestedTrace(64).substr(0, NestedTrace(64).find(" C")), 0},
        {"ends with elements open", d + "<a><b/>", "S0:a H0 S1:b H1 E1", 0},
        {"ends inside content", d + "<a>text", "S0:a H0", 0},
        {"'/' not followed by '>'", d + "<r><a/x></r>", "S0:r H0 S1:a", 0},
        {"'/' at the end", d + "<a/", "S0:a", 0},
        {"'<' at the end", d + "<a/><", "S0:a H0 E0", 0},
        {"ends inside a name", d + "<ab", "", 0},
        {"ends inside a closing tag", d + "<a>t</a", "S0:a H0", 0},
        {"ends inside an attribute list", d + "<a x='1' ", "S0:a A0:x=[1]", 0},
        {"attribute without a quote", d + "<a b>t</a>", "S0:a", 0},
        {"unclosed comment", d + "<a/><!-- x", "S0:a H0 E0", 0},
        {"comment closers may not overlap", d + "<a/><!--->", "S0:a H0 E0", 0},
        {"cut sequence ends a UTF-8 value", u + "<a x=\"\xF0", "S0:a", 0},
        {"quote hidden by a sequence in UTF-8", u + "<a x=\"\xC3\">t</a>", "S0:a", 0},
        {"byte mode: same quote closes the value", d + "<a x=\"\xC3\"y\"/>", "S0:a A0:x=[\\xC3]", 0},
    });
}

TEST(UberXmlParse, NullDataFails)
{
    // The length is 10 on purpose: with a length of 0 the call could fail for being empty and
    // would show nothing about the null pointer.
    EXPECT_EQ(UberXMLParse(nullptr, 10, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(UberXmlParse, WorksWithoutCallbacks)
{
    // Entities in both the value and the content make the parser decode them even though no
    // callback receives the result.
    const std::string document = kDeclaration + "<a x='&amp;'>t&amp;</a>";
    EXPECT_EQ(UberXMLParse(document.data(), document.size(), nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr),
              1);
}

// A child reaches the object its parent built through the user words.
TEST(UberXmlParse, UserWordsCarryParentObjects)
{
    struct Built
    {
        std::string name;
        const Built* parent;
    };
    // The objects are held through unique_ptr so that their addresses stay the same when the
    // vector grows. The parent pointers and the user words both store those addresses.
    struct Context
    {
        std::vector<std::unique_ptr<Built>> built;
    } context;
    const std::string document = kDeclaration + "<a><b><c/></b><d/></a>";
    const auto onStart = [](void* user, UberXMLNodeTag* nodes, unsigned long index) {
        Context& c = *static_cast<Context*>(user);
        // Records are indexed by depth, so the parent is at index - 1 and a top-level element has
        // none. When d starts, index 1 is used again after b, yet index 0 still holds a, which
        // makes a its parent.
        const Built* parent = index ? reinterpret_cast<const Built*>(nodes[index - 1].user[0]) : nullptr;
        c.built.push_back(std::make_unique<Built>(
            Built{std::string(nodes[index].name.text, nodes[index].name.length), parent}));
        // The word has to be stored before the callback returns, because a child's start callback
        // reads it from this record. It replaces whatever an earlier sibling left at the same
        // depth.
        nodes[index].user[0] = reinterpret_cast<uintptr_t>(c.built.back().get());
    };
    ASSERT_EQ(UberXMLParse(document.data(), document.size(), &context, onStart, nullptr, nullptr,
                           nullptr, nullptr),
              1);
    // Elements are appended in the order they start, giving a, b, c, d. Checking the count with
    // ASSERT stops the test before the indexes below could run past the end.
    ASSERT_EQ(context.built.size(), 4u);
    EXPECT_EQ(context.built[0]->parent, nullptr);
    EXPECT_EQ(context.built[1]->parent->name, "a");
    EXPECT_EQ(context.built[2]->parent->name, "b");
    EXPECT_EQ(context.built[3]->parent->name, "a");
}

// Every prefix of a good document is either refused or the whole document
// again: a file cut short is never read as a smaller tree.
TEST(UberXmlParse, EveryTruncatedPrefixFailsOrIsComplete)
{
    // Each fixture has a single top-level element, which the test depends on: since several
    // top-level elements are allowed, a document with two of them could be cut after the first and
    // still be accepted with a shorter trace. Entities, comments, both quote kinds and multi-byte
    // sequences make the cuts fall inside many kinds of token.
    const std::vector<std::string> fixtures = {
        kDeclaration +
            "<settings>\n"
            "  <!-- window -->\n"
            "  <window width=\"1024\" height='768' title=\"Tom &amp; Jerry&apos;s\"/>\n"
            "  <named_object name=\"music\"><track file=\"a.ogg\" volume=\"80\"/></named_object>\n"
            "  <debug>false</debug>\n"
            "</settings>\n",
        kUtf8Declaration +
            "<strings>\n"
            "  <string id=\"1\">Caf\xC3\xA9 &lt;b&gt; \xE2\x82\xAC&#x41;&#x9;</string>\n"
            "  <string id=\"2\" note='\xF0\x9F\x99\x82 &quot;q&quot;'>\xD0\xB4\xD0\xB0</string>\n"
            "  <string id=\"3\"></string>\n"
            "</strings>",
        kDeclaration + "<save><level n='1'><scene id='s1'><object id='o1' x='1' y='2'>"
                       "<state>&#x41;</state></object></scene></level><empty></></save>",
    };
    for (const std::string& fixture : fixtures)
    {
        std::string fullTrace, violations;
        // The complete trace is the reference for the prefixes, so a fixture that does not parse
        // ends the test here.
        ASSERT_EQ(TraceRecorder::Parse(fixture, &fullTrace, &violations), 1) << fixture;
        ASSERT_EQ(violations, "");
        // The cuts go byte by byte from length 0, so they also fall within the declaration, an
        // entity and a UTF-8 sequence.
        for (size_t length = 0; length < fixture.size(); ++length)
        {
            SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes of:\n" + fixture);
            std::string trace;
            const int result = TraceRecorder::Parse(fixture.substr(0, length), &trace, &violations);
            EXPECT_EQ(violations, "");
            // A prefix may still be complete: the first fixture ends in a newline after its root
            // element, and losing just that byte changes nothing in the trace.
            if (result == 1)
                EXPECT_EQ(trace, fullTrace);
            else
                EXPECT_EQ(result, 0);
        }
    }
}

} // namespace
