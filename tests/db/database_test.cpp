/*
 * Tries Open, Close, IsOpen and CreateRecordset on stub backends, on a number that has no backend
 * and on a real text store. Open and Close return 1 for success and 0 for failure, so the 0 from a
 * stub's Open is the expected answer. Only the last test takes its store from the fixture.
 */
#include "db/database.h"

#include <gtest/gtest.h>

#include "db/stub_backends.h"
#include "tests/support/store_fixture.h"

namespace {

using testing_support::StoreTest;

// A backend that remembers the connection text it was given.
class RecordingBackend : public ODBC_API {
  public:
    int OpenDatabase(const TString& connection) override {
        seen = connection;
        return 0;
    }
    TString seen;
};

TEST(TDatabase, BuildsTheConnectionText) {
    // The password counts only beside a user: N with password P and no user stays plain N, and an
    // empty password adds no PWD part.
    struct Case {
        const char *name, *user, *password, *expected;
    } cases[] = {
        {"Dorvine", "", "", "Dorvine"},
        {"N", "U", "P", "N;UID=U;PWD=P"},
        {"N", "U", "", "N;UID=U"},
        {"N", "", "P", "N"},
    };
    for (const Case& c : cases) {
        TDatabase db(kBackendOdbc);
        EXPECT_EQ(db.Open(c.name, c.user, c.password), 0);
        EXPECT_STREQ(db.GetConnection().CStr(), c.expected);
    }
}

TEST(TDatabase, StubBackendsFailAndAdoBuildsItsQuery) {
    for (int32_t number : {0, 2, 3, 4}) {
        TDatabase db(number);
        EXPECT_NE(db.GetApi(), nullptr) << number;
        EXPECT_EQ(db.Open("Dorvine", "", ""), 0) << number;
        EXPECT_EQ(db.IsOpen(), 0);
        // A recordset can be created though Open failed; its own Open then fails as well, and it
        // reports the end of the rows at once.
        TRecordset* rs = db.CreateRecordset(1);
        EXPECT_EQ(rs->Open("[t]"), 0);
        EXPECT_EQ(rs->IsEOF(), 1);
        TVariant key;
        EXPECT_EQ(db.GetApi()->AppendRaw(rs, "x", 1), 0);
        EXPECT_EQ(db.GetApi()->FindRows(rs, &key, 0, 0, 0), 0);
        rs->Release();
    }
    ADO_API ado;
    TString query;
    EXPECT_STREQ(ado.BuildQuery(query, "T", "").CStr(), "SELECT * FROM T;");
    EXPECT_STREQ(ado.BuildQuery(query, "T", "F").CStr(), "SELECT * FROM T WHERE F;");
    ODBC_API odbc;
    // query still holds the ADO text here, so the empty result shows that old text is not handed
    // back.
    EXPECT_STREQ(odbc.BuildQuery(query, "T", "F").CStr(), "");
    EXPECT_EQ(CL_NET_API().GetKind(), 4);
}

TEST(TDatabase, UnknownNumberHasNoBackendAndNeverOpenedCloses) {
    TDatabase* db = NewDatabase(5);
    EXPECT_EQ(db->GetApi(), nullptr);
    EXPECT_EQ(db->Open("Dorvine", "", ""), 0);
    EXPECT_EQ(db->Close(), 1);
    EXPECT_EQ(db->IsOpen(), 0);
    EXPECT_EQ(db->CreateRecordset(0), nullptr);
    // Takes the pointer's address, so it can null the caller's copy.
    ReleaseDatabase(&db);
    EXPECT_EQ(db, nullptr);
}

class TextDatabaseTest : public StoreTest {};

TEST_F(TextDatabaseTest, OpensAnExistingStoreAndClosesIt) {
    MakeStore({{"[t]", {{"k", 3}}}});
    EXPECT_EQ(m_db->IsOpen(), 1);
    EXPECT_EQ(m_db->Close(), 1);
    EXPECT_EQ(m_db->IsOpen(), 0);
    EXPECT_EQ(m_db->Open("D", "", ""), 1);  // again after Close
    EXPECT_EQ(m_db->Open("Missing", "", ""), 0);
}

}  // namespace
