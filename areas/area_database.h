#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace kazerune {

// A failure of the area database: the file missing or not a database, a
// table or column missing, a malformed statement. The message says in
// Japanese what is wrong and what to do, and ends with the engine's text as
// a line of its own ("詳細: …").
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The area database file (db/zrk_data.db). The connection opens with the
// first statement, never creating the file, and stays open until the object
// ends. Statements run one at a time, whichever thread issues them.
class AreaDatabase {
 public:
  // One result row; every value reads as text (NULL as the empty text).
  class Row {
   public:
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<std::string> values);
    // The value of the field of that name (letter case aside). Throws
    // DatabaseError for a name the result does not have.
    const std::string& Field(std::string_view name) const;

   private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<std::string> values_;
  };

  explicit AreaDatabase(std::filesystem::path file);
  AreaDatabase(const AreaDatabase&) = delete;
  AreaDatabase& operator=(const AreaDatabase&) = delete;
  ~AreaDatabase();

  // Runs a statement that reads rows and returns them all, in the
  // statement's order.
  std::vector<Row> Query(const std::string& sql);
  // Runs a statement that changes the database.
  void Command(const std::string& sql);

  const std::filesystem::path& File() const { return file_; }

  // Whether a transaction is open on the connection: begun and not yet ended
  // by a statement or by the engine itself.
  bool InTransaction();

 private:
  class Statement;

  sqlite3* Connection();
  // `changes`: the statement changes the database (its failure says so).
  std::vector<Row> Run(const std::string& sql, bool changes);

  std::filesystem::path file_;
  sqlite3* connection_ = nullptr;
  std::mutex mutex_;
};

// A transaction over several statements: begun when made ("BEGIN"), rolled
// back when the object ends without Commit. Throws DatabaseError when it
// cannot begin.
class AreaTransaction {
 public:
  explicit AreaTransaction(AreaDatabase& database);
  AreaTransaction(const AreaTransaction&) = delete;
  AreaTransaction& operator=(const AreaTransaction&) = delete;
  ~AreaTransaction();

  // Whether it is still open. The engine rolls a transaction back on its own
  // after some failures (disk full, an I/O error, a trigger's
  // RAISE(ROLLBACK)); later statements would then each commit on their own.
  bool Open();
  // "COMMIT"; throws DatabaseError (also when the engine ended the
  // transaction already). A commit that failed is rolled back by the
  // destructor.
  void Commit();

 private:
  AreaDatabase& database_;
  bool committed_ = false;
};

}  // namespace kazerune
