/*
 * Keeps one CV row (id 1) and any number of context-attachment rows in resume.db, and turns them
 * into JSON replies and prompt text. Every public function first takes the connection through
 * db.lock(). The store, status, list and delete functions pass lock, prepare and step failures
 * back as errors, while load_resume_context swallows them. Thumbnails go in as a blob or SQL NULL
 * and come back as whatever thumbnail_data_url gives, or JSON null.
 */
#include "resume/resume_store.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <vector>

namespace vorn {
namespace {

// The CV always sits at id 1, so a second upload overwrites every column of that row instead of
// adding one; an upload without a thumbnail also clears the old one.
constexpr const char* kUpsertResume =
    "INSERT INTO resume (id, fileName, content, updatedAt, thumbnail) VALUES (1, ?1, ?2, ?3, ?4)\n"
    "         ON CONFLICT(id) DO UPDATE SET fileName = excluded.fileName, content = excluded.content, "
    "updatedAt = excluded.updatedAt, thumbnail = excluded.thumbnail";

// No thumbnail becomes an empty SqlValue, which is bound as NULL.
SqlValue thumbnail_value(const std::optional<std::vector<std::uint8_t>>& png) {
  if (!png) return std::nullopt;
  return SqlBlob{*png};
}

// A missing thumbnail, or one for which thumbnail_data_url yields nothing, gives JSON null.
Json url_or_null(std::optional<std::vector<std::uint8_t>> png) {
  auto url = thumbnail_data_url(std::move(png));
  return url ? Json(*url) : Json(nullptr);
}

Json resume_info(const std::string& file_name, std::int64_t updated_at, std::optional<std::vector<std::uint8_t>> png) {
  return Json{{"fileName", file_name}, {"updatedAt", updated_at}, {"thumbnail", url_or_null(std::move(png))}};
}

Json attachment(std::int64_t id, const std::string& file_name, std::int64_t updated_at,
                std::optional<std::vector<std::uint8_t>> png) {
  return Json{
      {"id", id}, {"fileName", file_name}, {"updatedAt", updated_at}, {"thumbnail", url_or_null(std::move(png))}};
}

// Any failure (prepare, step, missing row, unreadable text) gives no CV, which load_resume_context
// treats as no CV stored.
std::optional<std::string> stored_resume_text(SqliteConnection& db) {
  auto stmt = db.prepare("SELECT content FROM resume WHERE id = 1");
  if (!stmt) return std::nullopt;
  auto row = stmt->step();
  // A failed `row` is a read error; a false `*row` means the table has no CV.
  if (!row || !*row) return std::nullopt;
  auto text = stmt->text(0);
  if (!text) return std::nullopt;
  return std::move(*text);
}

// Every document or none: a read that fails part-way gives no documents at all.
std::vector<std::pair<std::string, std::string>> stored_documents(SqliteConnection& db) {
  // Filled in ascending id, so the prompt lists documents in the order they were stored.
  std::vector<std::pair<std::string, std::string>> docs;
  auto stmt = db.prepare("SELECT fileName, content FROM context_attachments ORDER BY id ASC");
  if (!stmt) return {};
  for (;;) {
    auto row = stmt->step();
    // A step error drops the documents already gathered; a false row is the normal end.
    if (!row) return {};
    if (!*row) return docs;
    auto name = stmt->text(0);
    auto content = stmt->text(1);
    if (!name || !content) return {};
    docs.emplace_back(std::move(*name), std::move(*content));
  }
}

}  // namespace

Result<Json> store_resume(ResumeDb& db, const ExtractedDocument& doc) {
  auto conn = VORN_TRY(db.lock());
  VORN_TRY(execute_statement(*conn, kUpsertResume,
                             {doc.fileName, doc.content, doc.updatedAt, thumbnail_value(doc.thumbnail)}));
  // The reply echoes what was written; it is not read back from the table.
  return resume_info(doc.fileName, doc.updatedAt, doc.thumbnail);
}

Result<Json> resume_status(ResumeDb& db) {
  auto conn = VORN_TRY(db.lock());
  auto stmt = VORN_TRY(conn->prepare("SELECT fileName, updatedAt, thumbnail FROM resume WHERE id = 1"));
  // A false step means no CV row, which is a null reply, not an error.
  if (!VORN_TRY(stmt.step())) return Json(nullptr);
  auto name = VORN_TRY(stmt.text(0));
  auto updated = VORN_TRY(stmt.integer(1));
  auto png = VORN_TRY(stmt.optional_blob(2));
  return resume_info(name, updated, std::move(png));
}

// Succeeds also when no CV is stored.
Status delete_resume(ResumeDb& db) {
  auto conn = VORN_TRY(db.lock());
  VORN_TRY(execute_sql(*conn, "DELETE FROM resume WHERE id = 1"));
  return {};
}

Result<Json> store_context_attachment(ResumeDb& db, const ExtractedDocument& doc) {
  auto conn = VORN_TRY(db.lock());
  VORN_TRY(execute_statement(*conn,
                             "INSERT INTO context_attachments (fileName, content, updatedAt, thumbnail) "
                             "VALUES (?1, ?2, ?3, ?4)",
                             {doc.fileName, doc.content, doc.updatedAt, thumbnail_value(doc.thumbnail)}));
  // The row id is read while this function still holds the connection from db.lock(), right after
  // its own insert.
  return attachment(conn->last_insert_rowid(), doc.fileName, doc.updatedAt, doc.thumbnail);
}

Result<Json> context_attachments(ResumeDb& db) {
  auto conn = VORN_TRY(db.lock());
  auto stmt =
      VORN_TRY(conn->prepare("SELECT id, fileName, updatedAt, thumbnail FROM context_attachments ORDER BY id ASC"));
  Json list = Json::array();
  // A failure on any row fails the whole list; no partial list is returned.
  while (VORN_TRY(stmt.step())) {
    auto id = VORN_TRY(stmt.integer(0));
    auto name = VORN_TRY(stmt.text(1));
    auto updated = VORN_TRY(stmt.integer(2));
    auto png = VORN_TRY(stmt.optional_blob(3));
    list.push_back(attachment(id, name, updated, std::move(png)));
  }
  return list;
}

Status delete_context_attachment(ResumeDb& db, std::int64_t id) {
  auto conn = VORN_TRY(db.lock());
  // An id that matches no row still succeeds.
  VORN_TRY(execute_statement(*conn, "DELETE FROM context_attachments WHERE id = ?1", {id}));
  return {};
}

std::optional<std::string> load_resume_context(ResumeDb& db) {
  std::optional<std::string> resume;
  std::vector<std::pair<std::string, std::string>> docs;
  {
    // A lock failure gives no text, just as if nothing were stored.
    auto conn = db.lock();
    if (!conn) return std::nullopt;
    resume = stored_resume_text(**conn);
    docs = stored_documents(**conn);
  }
  // Formatting happens after the block above has released the connection. Example: CV "A" and one
  // document "n.pdf" with "B" give "User's CV/resume:\nA\n\nAdditional context document
  // (n.pdf):\nB".
  std::vector<std::string> parts;
  if (resume) parts.push_back(fmt::format("User's CV/resume:\n{}", *resume));
  for (const auto& [name, content] : docs)
    parts.push_back(fmt::format("Additional context document ({}):\n{}", name, content));
  if (parts.empty()) return std::nullopt;
  return fmt::format("{}", fmt::join(parts, "\n\n"));
}

}  // namespace vorn
