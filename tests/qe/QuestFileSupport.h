#pragma once
// The quest file of the quest and quest-data tests: a fixture that works in
// the catalogue's folder (so image objects find their textures) with no
// quest.xml and no quest.bindump there before and after each test, the
// quest's clip declared, and a small quest that holds every kind of record.
#include "QuestTestSupport.h"

#include <string>

namespace qe::test {

// The clip of the quest file, declared for every test: "pic", the texture
// "half" (8 × 4, opaque on the left) over a view of 16 × 8.
extern const char* const kQuestClips;

// Three levels: "attic" with the scenes "hall" (an image A, a group G of
// the image states G1 and G2 and the clip state G3, an image B, a clip C,
// the areas "door" with three points and "window" with none) and "stairs"
// (nothing in it); "cellar" with one scene; "empty" without scenes. Texts
// hold characters beyond ASCII; user data, editor flags and a scene group
// id stand where the dump leaves them out.
extern const char* const kQuestXml;

class QuestFileTest : public TexturedTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes properties/quest.xml with the XML declaration of that encoding
    // before the text.
    static void WriteQuestXml(const std::string& xml, const char* encoding = "UTF-8");
    // Writes the bytes as properties/quest.bindump.
    static void WriteDump(const std::string& bytes);
};

} // namespace qe::test
