/*
 * AreaDatabase opens the engine connection lazily through Connection() and reopens it when the
 * file has moved. Every statement goes through Run, which holds the mutex, prepares exactly one
 * Statement, steps it to the end and turns each result row into a Row. All rows of one result
 * share a single vector of column names. Any failure is rethrown with the message for people built
 * here. AreaTransaction drives BEGIN, COMMIT and ROLLBACK through Command and asks InTransaction
 * (the engine's autocommit flag), so that it does not roll back a transaction the engine has
 * already ended.
 */
#include "areas/area_database.h"

#include <sqlite3.h>

#include "parse/file_path.h"
#include "parse/text_routines.h"

namespace kazerune {

namespace {

std::string EngineMessage(sqlite3* connection) { return sqlite3_errmsg(connection); }

// The messages for people, the engine's text last.
std::string OpenFailure(const std::filesystem::path& file, const std::string& engine) {
  return "市区町村データのファイルを開けません: " + Utf8Path(file) +
         "\nプログラムのフォルダの db フォルダに zrk_data.db があるか確かめてください。ない場合は、配布された ZIP "
         "ファイルから db フォルダの zrk_data.db を戻してください。\n詳細: " +
         engine;
}

// A statement that failed: one that reads, or one that changes the file.
std::string StatementFailure(const std::filesystem::path& file, bool changes, const std::string& engine) {
  const std::string what = changes ? "市区町村データに書き込めません: " : "市区町村データを読めません: ";
  return what + Utf8Path(file) +
         "\nほかのプログラムが使っていないか確かめてください。直らない場合は、ファイルが壊れているおそれがあるため、"
         "配布された ZIP ファイルから db フォルダの zrk_data.db を戻してください。\n詳細: " +
         engine;
}

// Whether the rest of a statement text holds nothing but blanks and
// semicolons (a zero byte ends the text the engine reads, so it does not count
// as blank).
bool IsStatementEnd(std::string_view text) { return text.find_first_not_of(" \t\r\n;") == std::string_view::npos; }

// Whether the open file has been deleted, renamed or replaced since it was
// opened; the connection then reads a file that is no longer the database.
bool HasMoved(sqlite3* connection) {
  int moved = 0;
  // When the file-control call itself fails, `moved` stays 0 and the connection is kept.
  return sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

}  // namespace

// One prepared statement; finalised with the object.
class AreaDatabase::Statement {
 public:
  Statement(sqlite3* connection, const std::string& sql) : connection_(connection) {
    sqlite3_stmt* prepared = nullptr;
    const char* tail = nullptr;
    // Passing the length lets prepare stop at the end of the text; `tail` is left at the first
    // byte after the first statement.
    const int result = sqlite3_prepare_v2(connection, sql.c_str(), static_cast<int>(sql.size()), &prepared, &tail);
    // The handle is owned before the result is checked, so it is finalised even when one of the
    // checks below throws.
    statement_.reset(prepared);
    if (result != SQLITE_OK) throw DatabaseError(EngineMessage(connection));
    // Text that is empty or holds only blanks or comments prepares with SQLITE_OK but yields no
    // statement.
    if (statement_ == nullptr) throw DatabaseError("no statement in \"" + sql + "\"");
    const std::size_t parsed = static_cast<std::size_t>(tail - sql.c_str());
    // For example, "SELECT 1; SELECT 2" leaves " SELECT 2" after the tail and is refused, while
    // "SELECT 1;  " leaves only blanks and a semicolon and passes.
    if (!IsStatementEnd(std::string_view(sql).substr(parsed))) {
      throw DatabaseError("more than one statement in \"" + sql + "\"");
    }
  }

  std::vector<Row> Rows() {
    // The names are read once, before stepping, and every Row of this result shares them.
    const auto names = std::make_shared<const std::vector<std::string>>(ColumnNames());
    std::vector<Row> rows;
    for (;;) {
      const int result = sqlite3_step(statement_.get());
      if (result == SQLITE_DONE) return rows;
      if (result != SQLITE_ROW) throw DatabaseError(EngineMessage(connection_));
      // Each row takes exactly as many values as there are names, so Field can index values_ by a
      // name's position.
      rows.emplace_back(names, Values(static_cast<int>(names->size())));
    }
  }

 private:
  std::vector<std::string> ColumnNames() const {
    std::vector<std::string> names;
    for (int column = 0; column < sqlite3_column_count(statement_.get()); ++column) {
      names.emplace_back(sqlite3_column_name(statement_.get(), column));
    }
    return names;
  }

  std::vector<std::string> Values(int count) const {
    std::vector<std::string> values;
    values.reserve(count);
    for (int column = 0; column < count; ++column) {
      // The text is fetched before the byte count so that the count is the length of that text. A
      // NULL column gives a null pointer and becomes the empty string.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
      const int bytes = sqlite3_column_bytes(statement_.get(), column);
      values.emplace_back(text != nullptr ? std::string(text, bytes) : std::string());
    }
    return values;
  }

  sqlite3* connection_;
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement_{nullptr, &sqlite3_finalize};
};

AreaDatabase::Row::Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<std::string> values)
    : names_(std::move(names)), values_(std::move(values)) {}

// Linear scan over the shared names; when two columns match the name, the first one wins.
const std::string& AreaDatabase::Row::Field(std::string_view name) const {
  for (std::size_t column = 0; column < names_->size(); ++column) {
    if (SameLabel((*names_)[column], name)) return values_[column];
  }
  throw DatabaseError("no field \"" + std::string(name) + "\" in the result");
}

AreaDatabase::AreaDatabase(std::filesystem::path file) : file_(std::move(file)) {}

// A connection that was never opened is null here, and closing a null connection does nothing.
AreaDatabase::~AreaDatabase() { sqlite3_close(connection_); }

std::vector<AreaDatabase::Row> AreaDatabase::Query(const std::string& sql) { return Run(sql, false); }

void AreaDatabase::Command(const std::string& sql) { Run(sql, true); }

bool AreaDatabase::InTransaction() {
  std::lock_guard lock(mutex_);
  // With no connection, no transaction can be open; autocommit 0 means a BEGIN has not yet been
  // ended.
  return connection_ != nullptr && sqlite3_get_autocommit(connection_) == 0;
}

std::vector<AreaDatabase::Row> AreaDatabase::Run(const std::string& sql, bool changes) {
  std::lock_guard lock(mutex_);
  // Opening happens outside the try, so an open failure keeps the OpenFailure message instead of
  // being wrapped again as a statement failure.
  sqlite3* connection = Connection();
  try {
    // The temporary Statement is finalised at the end of this expression, while the lock is still
    // held.
    return Statement(connection, sql).Rows();
  } catch (const DatabaseError& error) {
    throw DatabaseError(StatementFailure(file_, changes, error.what()));
  }
}

sqlite3* AreaDatabase::Connection() {
  // Checked before every statement, so a database file that was replaced on disk is reopened at
  // the next statement.
  if (connection_ != nullptr && HasMoved(connection_)) {
    sqlite3_close(connection_);
    connection_ = nullptr;
  }
  if (connection_ == nullptr) {
    sqlite3* opened = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails here instead of being created empty.
    if (sqlite3_open_v2(Utf8Path(file_).c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // The engine can leave `opened` null when it could not allocate the connection; then there
      // is no engine message to read.
      const std::string message = opened != nullptr ? EngineMessage(opened) : "out of memory";
      sqlite3_close(opened);
      throw DatabaseError(OpenFailure(file_, message));
    }
    connection_ = opened;
  }
  return connection_;
}

AreaTransaction::AreaTransaction(AreaDatabase& database) : database_(database) { database_.Command("BEGIN"); }

AreaTransaction::~AreaTransaction() {
  // No ROLLBACK after a commit, or when the engine has already ended the transaction; a ROLLBACK
  // then would itself fail.
  if (committed_ || !database_.InTransaction()) return;
  try {
    database_.Command("ROLLBACK");
  } catch (const DatabaseError&) {
    // The engine rolls back what was not committed when the connection closes.
  }
}

bool AreaTransaction::Open() { return !committed_ && database_.InTransaction(); }

// committed_ is set only after COMMIT returns, so a COMMIT that throws leaves it false and the
// destructor rolls back.
void AreaTransaction::Commit() {
  database_.Command("COMMIT");
  committed_ = true;
}

}  // namespace kazerune
