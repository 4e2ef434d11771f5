/*
 * Keeps the quest files in properties/ under the control of one test at a time: SetUp declares the
 * clip that the quest's clip objects name and removes both files, a test then places an XML or a
 * dump with the two writers, and TearDown removes them again. The paths are relative, so the
 * removals stand inside the base fixture's SetUp and TearDown. The small quest and its clip are
 * kept here as plain texts.
 */
#include "QuestFileSupport.h"

#include <cstdio>
#include <fstream>

namespace qe::test {

namespace {

void RemoveQuestFiles()
{
    std::remove("properties/quest.xml");
    std::remove("properties/quest.bindump");
}

} // namespace

const char* const kQuestClips =
    "<Clip id=\"pic\" w=\"16\" h=\"8\"><image id=\"i\" i_id=\"half\" vis=\"true\" p=\"8 4\" "
    "py=\"-8 -4 8 -4 8 4 -8 4\"/></Clip>";

// The colours are signed decimals of 32 bits: -65536 is 0xFFFF0000 and -16776961 is 0xFF0000FF.
const char* const kQuestXml =
    "<Quest>"
    "<level id='attic' s1='open(\"\xc3\xa9t\xc3\xa9\")' s2=''>"
    "<scene id='hall' size='1024 768' offset='0 0' flags='1' script='show()' group_id='upstairs'>"
    "<objects>"
    "<object type='image' id='A' object_flags='32' hint='Apple' ud='eaten' editor_flags='2' s1='take(self)' "
    "s2='' s3='' s4='use()' offset='10 20' angle='0.5' size='4 4' color='-65536' image_id='red'/>"
    "<group id='G' object_flags='0' hint='Door \xe2\x82\xac' s1='door()'>"
    "<object type='image' id='G1' image_id='half' offset='1 1' size='8 4'/>"
    "<object type='image' id='G2' object_flags='2' image_id='red' offset='1 1' size='4 4'/>"
    "<object type='clip' id='G3' object_flags='2' clip_id='pic' offset='5 5' size='16 8'/>"
    "</group>"
    "<object type='image' id='B' hint='' image_id='half' offset='-3.5 7.25' size='8 4'/>"
    "<object type='clip' id='C' hint='Painting' ud='framed' s2='look()' clip_id='pic' use_alpha='true' "
    "color='-16776961' offset='20 30' angle='0.25' size='32 16'/>"
    "</objects>"
    "<areas>"
    "<area id='door' hint='Way out' s3='leave()'>"
    "<point offset='0 0'/><point offset='10 0'/><point offset='10 10'/></area>"
    "<area id='window'/>"
    "</areas>"
    "</scene>"
    "<scene id='stairs'><objects/><areas/></scene>"
    "</level>"
    "<level id='cellar' s1='' s2='lights()'>"
    "<scene id='vault' size='800 600'><objects>"
    "<object type='image' id='coin' image_id='red' size='2 2'/></objects><areas/></scene>"
    "</level>"
    "<level id='empty'/>"
    "</Quest>";

void QuestFileTest::SetUp()
{
    TexturedTest::SetUp();
    ASSERT_TRUE(DeclareClips(kQuestClips));
    RemoveQuestFiles();
}

void QuestFileTest::TearDown()
{
    RemoveQuestFiles();
    TexturedTest::TearDown();
}

void QuestFileTest::WriteQuestXml(const std::string& xml, const char* encoding)
{
    // The encoding goes into the declaration alone; the text is written as it stands, without
    // conversion.
    std::ofstream("properties/quest.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"" << encoding << "\"?>\n" << xml;
}

void QuestFileTest::WriteDump(const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a Load.
    std::ofstream("properties/quest.bindump", std::ios::binary) << bytes;
}

} // namespace qe::test
