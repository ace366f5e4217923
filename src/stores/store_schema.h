/*
 * Holds the SQL each store runs when it is opened; every statement uses IF NOT EXISTS, so running
 * it on an existing file changes nothing.
 */
#pragma once
// The CREATE batches of the three stores. Columns added later come from the migrations of open_stores.

namespace vorn {

// The defaults 'manual' and 'ready' match the ones insert_note fills in; createdAt and updatedAt
// have none, so every insert must supply them.
inline constexpr const char* kNotesSchema =
    "CREATE TABLE IF NOT EXISTS notes (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  title TEXT NOT NULL DEFAULT '',\n"
    "  content TEXT NOT NULL DEFAULT '',\n"
    "  tags TEXT,\n"
    "  noteType TEXT NOT NULL DEFAULT 'manual',\n"
    "  status TEXT NOT NULL DEFAULT 'ready',\n"
    "  transcript TEXT,\n"
    "  duration INTEGER,\n"
    "  createdAt INTEGER NOT NULL,\n"
    "  updatedAt INTEGER NOT NULL\n"
    ");";

// CHECK (id = 1) limits the table to a single row.
inline constexpr const char* kResumeSchema =
    "CREATE TABLE IF NOT EXISTS resume (\n"
    "  id INTEGER PRIMARY KEY CHECK (id = 1),\n"
    "  fileName TEXT NOT NULL,\n"
    "  content TEXT NOT NULL,\n"
    "  updatedAt INTEGER NOT NULL\n"
    ");";

// AUTOINCREMENT keeps SQLite from reusing the id of a deleted attachment.
inline constexpr const char* kContextAttachmentsSchema =
    "CREATE TABLE IF NOT EXISTS context_attachments (\n"
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
    "  fileName TEXT NOT NULL,\n"
    "  content TEXT NOT NULL,\n"
    "  updatedAt INTEGER NOT NULL,\n"
    "  thumbnail BLOB\n"
    ");";

// ON DELETE CASCADE removes a conversation's messages with it only when foreign keys are on, as
// open_conversations sets them; the index serves lookups of messages by conversation.
inline constexpr const char* kConversationsSchema =
    "CREATE TABLE IF NOT EXISTS conversations (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  title TEXT NOT NULL,\n"
    "  type TEXT NOT NULL,\n"
    "  createdAt INTEGER NOT NULL,\n"
    "  updatedAt INTEGER NOT NULL,\n"
    "  totalTokens INTEGER NOT NULL DEFAULT 0,\n"
    "  noteIds TEXT,\n"
    "  tags TEXT,\n"
    "  pinned INTEGER NOT NULL DEFAULT 0\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS conversation_messages (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  conversationId TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,\n"
    "  role TEXT NOT NULL,\n"
    "  content TEXT NOT NULL,\n"
    "  type TEXT NOT NULL,\n"
    "  timestamp INTEGER NOT NULL,\n"
    "  tokensUsed INTEGER,\n"
    "  audioUrl TEXT,\n"
    "  imageUrl TEXT,\n"
    "  model TEXT\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS idx_conversation_messages_conv ON conversation_messages(conversationId);";

}  // namespace vorn
