#pragma once
// The quest file of the quest and quest-data tests: a fixture that works in
// the catalogue's folder (so image objects find their textures) with no
// quest.xml and no quest.bindump there before and after each test, and a
// small quest that holds every kind of record.
#include "QuestTestSupport.h"

#include <string>

namespace qe::test {

// Three levels: "attic" with the scenes "hall" (an image A, a group G of
// the states G1 and G2, an image B, the areas "door" with three points and
// "window" with none) and "stairs" (nothing in it); "cellar" with one
// scene; "empty" without scenes. Texts hold characters beyond ASCII; user
// data, editor flags and a scene group id stand where the dump leaves them out.
extern const char* const kQuestXml;

class QuestFileTest : public TexturedTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes properties/quest.xml with the XML declaration before the text.
    static void WriteQuestXml(const std::string& xml);
    // Writes the bytes as properties/quest.bindump.
    static void WriteDump(const std::string& bytes);
};

} // namespace qe::test
