// Build tool: runs one SQL text file into a new SQLite database file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <sqlite3.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hgn_makedb input.sql output.dat\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hgn_makedb: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream sql;
  sql << in.rdbuf();
  // SQLite would open an existing file and run the script on top of its tables.
  std::remove(argv[2]);
  sqlite3* db = nullptr;
  if (sqlite3_open(argv[2], &db) != SQLITE_OK) {
    std::fprintf(stderr, "hgn_makedb: cannot create %s\n", argv[2]);
    return 1;
  }
  char* err = nullptr;
  // One transaction covers the script, so it must not contain its own BEGIN. The newline before
  // COMMIT ends a closing line comment.
  std::string text = "BEGIN;\n" + sql.str() + "\nCOMMIT;";
  if (sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::fprintf(stderr, "hgn_makedb: %s: %s\n", argv[1], err ? err : "error");
    sqlite3_free(err);
    sqlite3_close(db);
    // Removes the partial output once the database is closed.
    std::remove(argv[2]);
    return 1;
  }
  // VACUUM cannot run inside a transaction, hence after the COMMIT.
  sqlite3_exec(db, "VACUUM;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
