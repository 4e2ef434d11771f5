/*
 * Checks the ranking rules of CRecordTable through the place AddRecord returns and the rows its
 * iterator yields. A profile's game GUID ties scores to one play-through: a better score raises an
 * entry of the same GUID, a lower one competes as a new entry. The fixture calls Clear first,
 * because the table takes no records until Clear has filled it with ten fillers of score 0.
 */
#include "SavesTestSupport.h"
#include "game/RecordTable.h"
#include "zu/core/Settings.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace game::test {
namespace {

typedef std::vector<std::pair<std::wstring, int>> Table;

Table Entries(CRecordTable& table)
{
    Table entries;
    for (CRecordTable::RecordsIteratorT it = table.GetRecords(); !it.IsEnd(); it.Next())
        entries.emplace_back(it.Get().Name, it.Get().Score);
    return entries;
}

// The GUID decides which entries a record may raise; the name is just shown, so tests vary the two
// separately.
CProfile Player(const std::wstring& name, const std::wstring& gameGUID)
{
    CProfile profile(name);
    profile.SetGameGUID(gameGUID);
    return profile;
}

class RecordTableTest : public ::testing::Test
{
protected:
    RecordTableTest()
    {
        // EXPECT and not ASSERT, because the fatal form returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(m_Constants.LoadXmlString(std::string(kDeclaration) + "<Constants><records_window def_player_name=\"-\" /></Constants>"));
        m_Table.reset(new CRecordTable(m_Constants.GetChild("Constants")));
        m_Table->Clear();
    }

    // The scores in table order.
    std::vector<int> Scores()
    {
        std::vector<int> scores;
        for (const auto& entry : Entries(*m_Table))
            scores.push_back(entry.second);
        return scores;
    }

    // Declared before m_Table and so destroyed after it, since the table is built from one of its
    // groups.
    zu::core::CSettings m_Constants;
    std::unique_ptr<CRecordTable> m_Table;
};

TEST_F(RecordTableTest, FirstScoreTakesTheTopOfTenFillers)
{
    // Places count from 1, so place 1 is entries[0].
    EXPECT_EQ(m_Table->AddRecord(Player(L"Ann", L"g1"), 5), 1);
    EXPECT_EQ(m_Table->GetLastRecordPos(), 1);
    const Table entries = Entries(*m_Table);
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0], std::make_pair(std::wstring(L"Ann"), 5));
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(entries[i], std::make_pair(std::wstring(L"-"), 0));
}

TEST_F(RecordTableTest, APlayThroughRisesWhileALowerScoreOfItEntersAgain)
{
    const CProfile ann = Player(L"Ann", L"g1");
    EXPECT_EQ(m_Table->AddRecord(Player(L"Bob", L"g2"), 6), 1);
    EXPECT_EQ(m_Table->AddRecord(ann, 5), 2);
    // The 7 beats g1's own 5, so that entry is raised past Bob's 6 and takes the new name. No
    // second g1 row appears.
    EXPECT_EQ(m_Table->AddRecord(Player(L"Ann again", L"g1"), 7), 1);
    EXPECT_EQ(Entries(*m_Table)[0], std::make_pair(std::wstring(L"Ann again"), 7));
    // The 3 is below g1's 7, so it raises nothing and enters as a row of its own behind 7 and 6,
    // pushing out a filler.
    EXPECT_EQ(m_Table->AddRecord(ann, 3), 3);
    EXPECT_EQ(Scores(), (std::vector<int>{7, 6, 3, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(RecordTableTest, PlaceReportedIsThatOfTheEntryRaised)
{
    // g1 holds 9 and 4; raising the 4 to 5 must report the 5's place, not the 9's.
    m_Table->AddRecord(Player(L"a", L"g1"), 9);
    m_Table->AddRecord(Player(L"b", L"g2"), 8);
    m_Table->AddRecord(Player(L"c", L"g1"), 4);
    EXPECT_EQ(Scores(), (std::vector<int>{9, 8, 4, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m_Table->AddRecord(Player(L"d", L"g1"), 5), 3);
    EXPECT_EQ(m_Table->GetLastRecordPos(), 3);
    EXPECT_EQ(Entries(*m_Table)[2], std::make_pair(std::wstring(L"d"), 5));
}

TEST_F(RecordTableTest, EqualScoresKeepTheirOrderAndNewOnesGoAfter)
{
    m_Table->AddRecord(Player(L"a", L"ga"), 5);
    m_Table->AddRecord(Player(L"b", L"gb"), 5);
    EXPECT_EQ(m_Table->AddRecord(Player(L"c", L"gc"), 5), 3);
    // A raised entry that ties stays behind those already there.
    m_Table->AddRecord(Player(L"d", L"gd"), 4);
    // The 4 becomes 5 and moves no further, because three rows already hold 5.
    EXPECT_EQ(m_Table->AddRecord(Player(L"d", L"gd"), 5), 4);
    const Table entries = Entries(*m_Table);
    EXPECT_EQ(entries[0].first, L"a");
    EXPECT_EQ(entries[1].first, L"b");
    EXPECT_EQ(entries[2].first, L"c");
    EXPECT_EQ(entries[3].first, L"d");
}

TEST_F(RecordTableTest, AScoreThatBeatsNoEntryReachesNoPlace)
{
    for (int i = 0; i < 10; ++i)
        m_Table->AddRecord(Player(L"p", L"g" + std::to_wstring(i)), 10 + i);
    // Each score beat the ones before it, so the last one added, 19, took the top.
    EXPECT_EQ(m_Table->GetLastRecordPos(), 1);
    EXPECT_EQ(m_Table->AddRecord(Player(L"low", L"x"), 10), -1); // equal to the tenth
    // A refused record leaves the last reached place as it was.
    EXPECT_EQ(m_Table->GetLastRecordPos(), 1);
    // The 11 drops the tenth row's 10 and goes behind the 11 already there, which makes it tenth.
    EXPECT_EQ(m_Table->AddRecord(Player(L"in", L"y"), 11), 10);
    EXPECT_EQ(Scores(), (std::vector<int>{19, 18, 17, 16, 15, 14, 13, 12, 11, 11}));
    m_Table->Clear();
    EXPECT_EQ(m_Table->GetLastRecordPos(), -1);
    // The fillers hold 0 too, and a tie is not enough to enter.
    EXPECT_EQ(m_Table->AddRecord(Player(L"zero", L"z"), 0), -1);
}

TEST_F(RecordTableTest, EmptyGameGUIDClaimsTheFirstFiller)
{
    // The same score of 0 was refused with a GUID of its own. Without one it takes over the first
    // filler in place, and the table stays at ten rows.
    EXPECT_EQ(m_Table->AddRecord(Player(L"nobody", L""), 0), 1);
    EXPECT_EQ(Entries(*m_Table)[0], std::make_pair(std::wstring(L"nobody"), 0));
    EXPECT_EQ(Entries(*m_Table).size(), 10u);
}

TEST(RecordTableDefaultsTest, DefaultPlayerNameComesFromTheConstants)
{
    // A missing attribute falls back to Player, but a missing records_window element does not.
    struct Case
    {
        const char* constants;
        const wchar_t* name;
    } const cases[] = {
        {"<Constants><records_window def_player_name=\"Anna\" /></Constants>", L"Anna"},
        {"<Constants><records_window def_player_name=\"\" /></Constants>", L"Player"},
        {"<Constants><records_window /></Constants>", L"Player"},
        {"<Constants />", L""},
    };
    for (const Case& c : cases) {
        zu::core::CSettings settings;
        ASSERT_TRUE(settings.LoadXmlString(kDeclaration + std::string(c.constants)));
        CRecordTable table(settings.GetChild("Constants"));
        EXPECT_EQ(Entries(table).size(), 0u);
        EXPECT_EQ(table.AddRecord(Player(L"p", L"g"), 5), -1); // empty before Clear
        table.Clear();
        // The last row is still a filler, so its name is the default one.
        EXPECT_EQ(Entries(table)[9].first, c.name) << c.constants;
    }
}

} // namespace
} // namespace game::test
