/*
 * Checks the SQLite wrapper layer against a database file in a folder made for each test. SetUp
 * creates table t with an INTEGER PRIMARY KEY k, an untyped column v and a BLOB column b before
 * any test body runs. The tests bind values of each kind and read them back through the typed
 * column getters. They also check that text which is not valid UTF-8 is refused on read, and
 * compare the exact error texts for misuse and for database failures. The last test shows that a
 * transaction keeps its writes only when committed.
 */
#include <gtest/gtest.h>

#include "lib/temp_folder.h"
#include "stores/sqlite_connection.h"
#include "stores/sqlite_transaction.h"

namespace vorn {
namespace {

struct SqliteLayerTest : testing::Test {
  TempFolder tmp;
  // tmp is declared first, so its folder exists before the database file is opened inside it.
  SqliteConnection db = SqliteConnection::open(tmp.path() / "t.db").value();
  void SetUp() override { ASSERT_TRUE(execute_batch(db, "CREATE TABLE t (k INTEGER PRIMARY KEY, v, b BLOB);")); }
  // COUNT(*) always yields exactly one row, so one step must succeed and column 0 holds the count
  // of rows in t.
  std::int64_t rows() {
    auto s = db.prepare("SELECT COUNT(*) FROM t").value();
    EXPECT_TRUE(s.step().value());
    return s.integer(0).value();
  }
};

TEST_F(SqliteLayerTest, BoundValuesRoundTripByKind) {
  // Bytes 0 and 0xFF in the blob, and a text with an embedded NUL and a quote, show that bound
  // values come back unchanged rather than cut at the NUL or escaped.
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 0xFF};
  // The length argument 4 keeps the embedded NUL, which a plain C string would end at.
  const std::string text = std::string("a\0b'", 4);
  // The brace list's element types choose the SQL kind for ?1 to ?3: int64 binds an integer,
  // string binds text and SqlBlob binds a blob; the result is the changed row count, 1.
  ASSERT_EQ(execute_statement(db, "INSERT INTO t (k, v, b) VALUES (?1, ?2, ?3)", {std::int64_t{1}, text, SqlBlob{png}}),
            1);
  // std::nullopt binds NULL for both v and b.
  ASSERT_EQ(execute_statement(db, "INSERT INTO t (k, v, b) VALUES (?1, ?2, ?3)",
                              {std::int64_t{2}, std::nullopt, std::nullopt}),
            1);
  // k is the INTEGER PRIMARY KEY and so is the rowid, which makes the last inserted rowid the key
  // 2 given here.
  EXPECT_EQ(db.last_insert_rowid(), 2);
  auto s = db.prepare("SELECT v, b FROM t ORDER BY k").value();
  ASSERT_TRUE(s.step().value());
  EXPECT_EQ(s.text(0).value(), text);
  EXPECT_EQ(s.optional_blob(1).value(), png);
  // Getters check the stored kind instead of converting, and the error names the kind found, the
  // index and the column name.
  EXPECT_EQ(s.integer(0).error(), "Invalid column type Text at index: 0, name: v");
  ASSERT_TRUE(s.step().value());
  // The optional_ getters map NULL to nullopt, while text() on the same NULL fails two lines
  // below.
  EXPECT_EQ(s.optional_text(0).value(), std::nullopt);
  EXPECT_EQ(s.optional_blob(1).value(), std::nullopt);
  EXPECT_EQ(s.text(0).error(), "Invalid column type Null at index: 0, name: v");
  // A step past the last row yields false, not an error.
  EXPECT_FALSE(s.step().value());
}

// CAST of a blob to TEXT stores the bytes unchanged as text, so invalid UTF-8 reaches the column
// and text() has to reject it on read; the overlong, surrogate and beyond-U+10FFFF cases are
// refused along with lone and truncated sequences.
TEST_F(SqliteLayerTest, TextColumnsMustBeValidUtf8) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  for (const auto& c : std::vector<Case>{
           {"plain ascii text longer than eight", true},
           {"eight ascii then \xC3\xA4 \xE2\x82\xAC \xF0\x9F\x98\x80 end", true},
           {"eight ascii then a lone continuation \x80", false},
           {"truncated at the very end \xE2\x82", false},
           {"overlong \xC0\xAF", false},
           {"surrogate \xED\xA0\x80 in it", false},
           {"beyond U+10FFFF \xF4\x90\x80\x80", false},
       }) {
    // Clearing the table lets each case insert the same key 1 without a UNIQUE failure.
    ASSERT_TRUE(execute_sql(db, "DELETE FROM t"));
    ASSERT_TRUE(
        execute_statement(db, "INSERT INTO t (k, v) VALUES (1, CAST(?1 AS TEXT))",
                          {SqlBlob{std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size())}}));
    auto s = db.prepare("SELECT v FROM t").value();
    ASSERT_TRUE(s.step().value());
    auto text = s.text(0);
    // Streaming c.bytes names the failing case in the test output.
    EXPECT_EQ(text.has_value(), c.valid) << c.bytes;
    if (c.valid) {
      EXPECT_EQ(*text, c.bytes);
    } else {
      EXPECT_EQ(text.error(), "Invalid UTF-8 text at index: 0, name: v");
    }
  }
}

// The messages are compared whole, so any change to their wording fails this test.
TEST_F(SqliteLayerTest, MisuseAndDatabaseErrorsCarryTheirTexts) {
  EXPECT_EQ(execute_statement(db, "INSERT INTO t (k) VALUES (?1)", {}).error(),
            "Wrong number of parameters passed to query. Got 0, needed 1");
  // execute_sql is for statements that return no rows; a SELECT that yields a row is refused.
  EXPECT_EQ(execute_sql(db, "SELECT 1").error(), "Execute returned results - did you mean to call query?");
  // Database errors carry SQLite's own message text.
  EXPECT_EQ(execute_sql(db, "INSERT INTO missing VALUES (1)").error(), "no such table: missing");
  ASSERT_TRUE(execute_sql(db, "INSERT INTO t (k) VALUES (1)"));
  // The second insert of key 1 breaks the primary key.
  EXPECT_EQ(execute_sql(db, "INSERT INTO t (k) VALUES (1)").error(), "UNIQUE constraint failed: t.k");
}

TEST_F(SqliteLayerTest, TransactionKeepsItsWritesOnlyWhenCommitted) {
  {
    // tx is destroyed at the closing brace without a commit, and that must roll back the insert
    // made through db while it was open.
    auto tx = SqliteTransaction::begin(db).value();
    ASSERT_TRUE(execute_sql(db, "INSERT INTO t (k) VALUES (1)"));
  }  // dropped without commit
  EXPECT_EQ(rows(), 0);
  auto tx = SqliteTransaction::begin(db).value();
  ASSERT_TRUE(execute_sql(db, "INSERT INTO t (k) VALUES (2)"));
  ASSERT_TRUE(tx.commit());
  EXPECT_EQ(rows(), 1);
  // A fresh begin succeeding shows that the committed transaction is no longer open on the
  // connection.
  EXPECT_TRUE(SqliteTransaction::begin(db));  // nothing was left open
}

}  // namespace
}  // namespace vorn
