#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 15000;
constexpr int kApplicationId = 0x56454C54;  // marks the file as a hive of ours
constexpr int kSchemaVersion = 1;

const char* const kSchema =
    "CREATE TABLE keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  parent INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  fold BLOB NOT NULL,"
    "  UNIQUE(parent, fold));"
    "CREATE TABLE vals("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  key INTEGER NOT NULL,"
    "  name BLOB NOT NULL,"
    "  fold BLOB NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, fold));"
    "CREATE INDEX vals_order ON vals(key, id);"
    "CREATE INDEX keys_order ON keys(parent, id);";

std::string Fold(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Prepared statements kept for each connection and each statement text (a string literal, known by
// its address), since preparing costs more than running the small queries of a settings read. The
// connection finalises them before it closes (ForgetStatements).
struct CachedStatement {
  sqlite3_stmt* st = nullptr;
  bool busy = false;  // a Stmt has it; a second one at once prepares its own
};
std::mutex g_statementsMutex;
std::unordered_map<sqlite3*, std::unordered_map<const char*, CachedStatement>>& Statements() {
  static auto* statements = new std::unordered_map<sqlite3*, std::unordered_map<const char*, CachedStatement>>;
  return *statements;
}

// One prepared statement: a kept one reset for its next use, or its own one finalised, when it goes
// out of scope.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) {
    {
      std::lock_guard<std::mutex> lock(g_statementsMutex);
      CachedStatement& kept = Statements()[db][sql];
      if (!kept.busy) {
        if (!kept.st && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &kept.st, nullptr) != SQLITE_OK) {
          sqlite3_finalize(kept.st);
          kept.st = nullptr;
        }
        if (kept.st) {
          kept.busy = true;
          kept_ = &kept;
          st_ = kept.st;
          ok_ = true;
          return;
        }
      }
    }
    ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK;
  }
  ~Stmt() {
    if (!kept_) {
      sqlite3_finalize(st_);
      return;
    }
    sqlite3_reset(st_);
    sqlite3_clear_bindings(st_);
    std::lock_guard<std::mutex> lock(g_statementsMutex);
    kept_->busy = false;
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  bool ok() const { return ok_; }
  Stmt& Bind(int i, std::int64_t v) {
    ok_ = ok_ && sqlite3_bind_int64(st_, i, v) == SQLITE_OK;
    return *this;
  }
  Stmt& Bind(int i, std::string_view v) {
    // A zero-length blob must still be a blob, not NULL.
    ok_ = ok_ && sqlite3_bind_blob(st_, i, v.empty() ? "" : v.data(), static_cast<int>(v.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return ok_ ? sqlite3_step(st_) : SQLITE_ERROR; }
  std::int64_t Int(int col) { return sqlite3_column_int64(st_, col); }
  std::string Blob(int col) {
    const void* p = sqlite3_column_blob(st_, col);
    int n = sqlite3_column_bytes(st_, col);
    return p ? std::string(static_cast<const char*>(p), n) : std::string();
  }

 private:
  sqlite3_stmt* st_ = nullptr;
  CachedStatement* kept_ = nullptr;
  bool ok_ = false;
};

// Finalises the statements kept for `db`, which is about to close.
void ForgetStatements(sqlite3* db) {
  std::lock_guard<std::mutex> lock(g_statementsMutex);
  auto it = Statements().find(db);
  if (it == Statements().end()) return;
  for (auto& entry : it->second) sqlite3_finalize(entry.second.st);
  Statements().erase(it);
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool MakeDirs(const std::string& dir) {
  std::string part;
  for (size_t i = 0; i <= dir.size(); ++i) {
    if (i == dir.size() || (dir[i] == '/' && i > 0)) {
      part = dir.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

}  // namespace

namespace {

// This process's id, kept up to date across fork() without a system call per operation.
std::atomic<pid_t> g_pid{0};

pid_t CurrentPid() {
  static const bool registered = [] {
    g_pid = getpid();
    pthread_atfork(nullptr, nullptr, [] { g_pid = getpid(); });
    return true;
  }();
  (void)registered;
  return g_pid.load(std::memory_order_relaxed);
}

// Another process's commit, or the file replaced under its path, is seen by the next operation after
// this much time at the latest; within it, lookups of a busy run cost no system call. Inside a
// RegExclusive everything is current anyway.
constexpr auto kRecheckAfter = std::chrono::milliseconds(50);

}  // namespace

namespace {

// A hive that earlier versions kept with the write-ahead log goes over to the rollback journal when a
// process that wrote closes it, if no other process has it open (else it stays as it is, for the next
// writer; nobody waits for that).
void ToRollbackJournal(sqlite3* db) {
  sqlite3_stmt* mode = nullptr;
  bool wal = false;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK &&
      sqlite3_step(mode) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(mode, 0);
    wal = text && std::string(reinterpret_cast<const char*>(text)) == "wal";
  }
  sqlite3_finalize(mode);
  if (!wal) return;
  sqlite3_busy_timeout(db, 0);
  sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
}

}  // namespace

struct RegConnection {
  sqlite3* db = nullptr;
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
  pid_t pid = 0;
  std::uint64_t serial = 0;      // tells connections apart in a RegStamp
  std::uint64_t changes = 0;     // writes and rollbacks of this connection, for RegStamp
  bool wrote = false;            // a write transaction ran: checkpoint when closing
  bool exclusive = false;        // a RegExclusive holds the write transaction
  int writeCheck = 0;            // the full check before the first write: 0 not yet, 1 sound, -1 damaged
  std::string damage;            // what that check found
  // When the file's identity and the data version were last looked at (see Connect, RegistryStamp).
  std::chrono::steady_clock::time_point checkedAt, versionAt;
  std::int64_t dataVersion = -1;
  ~RegConnection() {
    if (!db) return;
    // A process that only read leaves the file alone; a copy inherited over fork() is the parent's.
    const int keepOut = !wrote || pid != CurrentPid();
    ForgetStatements(db);
    if (!keepOut) ToRollbackJournal(db);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keepOut, nullptr);
    sqlite3_close_v2(db);
  }
};

namespace {

// The process's connection and what it knows about failed openings. Never destroyed (see Closer).
struct Hive {
  std::recursive_mutex mutex;  // every operation, on any thread; a RegExclusive holds it throughout
  std::shared_ptr<RegConnection> conn;
  std::shared_ptr<RegConnection> exclusive;  // the connection of the RegExclusive being held
  // A file found damaged is not checked again while it stays the same file, unchanged; after any
  // other failure (a full disk, a lock held too long) the next try waits a moment.
  bool failed = false, failedDamaged = false;
  std::string failedPath, failedWhy;
  struct stat failedStat {};
  bool failedExists = false;
  std::chrono::steady_clock::time_point failedAt;
  std::uint64_t serials = 0;
  std::atomic<int> openings{0};
};

std::atomic<bool> g_hiveMade{false};

Hive& TheHive() {
  static Hive* hive = [] {
    Hive* made = new Hive;
    g_hiveMade = true;
    return made;
  }();
  return *hive;
}

// Closes the connection when the program ends, so that a writer's journal is checkpointed. A
// program that never used the store has none (and may have no memory left to make its state).
struct Closer {
  ~Closer() {
    if (g_hiveMade.load()) CloseRegistry();
  }
} g_closer;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::atomic<bool> g_neverCreate{false};

void LogOpening(const std::string& path) {
  TheHive().openings.fetch_add(1);
  const char* log = std::getenv("VELTRIX_STORE_OPEN_LOG");
  if (!log || !*log) return;
  int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = "open " + path + "\n";
  if (write(fd, line.data(), line.size()) < 0) {
    // Only a test's count: nothing to do.
  }
  close(fd);
}

// The code of a failure: a statement that could not even be prepared reports a plain error, and the
// connection knows what it was.
int ErrorOf(sqlite3* db, int rc) {
  if (db && (rc == SQLITE_ERROR || rc == SQLITE_ROW || rc == SQLITE_DONE)) {
    const int code = sqlite3_extended_errcode(db);
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE) return code;
  }
  return rc;
}

// What an SQLite failure says about the file, in words that do not call an intact file damaged.
std::string Reason(sqlite3* db, int rc) {
  const int primary = ErrorOf(db, rc) & 0xFF;
  const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  switch (primary) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return "is damaged: " + msg;
    case SQLITE_FULL: return "cannot be written: the disk is full";
    case SQLITE_IOERR: return "cannot be used: input/output error (" + msg + "; is the disk full?)";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "is locked by another program: " + msg;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return "cannot be opened: " + msg;
    case SQLITE_NOMEM: return "cannot be read: out of memory";
    default: return "cannot be read: " + msg;
  }
}

bool IsDamage(sqlite3* db, int rc) {
  const int primary = ErrorOf(db, rc) & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A check's report of a page it could not read for want of memory (SQLite names the error code, 7):
// a failure of the moment, not damage.
bool ReportsNoMemory(const std::string& report) {
  const std::string mark = "error code=" + std::to_string(SQLITE_NOMEM);
  for (size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1)) {
    const size_t after = at + mark.size();
    if (after == report.size() || report[after] < '0' || report[after] > '9') return true;
  }
  return false;
}

std::string Recovery(const std::string& path) {
  return "; it is never written while damaged: move it aside (the programs then start with a new, empty "
         "store) or recover what it holds: sqlite3 '" + path + "' .recover | sqlite3 new.sqlite3, then "
         "put new.sqlite3 in its place";
}

constexpr auto kRetryAfterFailure = std::chrono::seconds(2);

// A new (empty) file becomes a hive. Several processes may meet here at once: the tables are made in
// an immediate transaction, which the others wait for and after which they find the tables in place.
// The file keeps SQLite's rollback journal: a reader then only locks and reads the file, where the
// write-ahead log would have every new process rebuild the log's shared index first (most of the
// cost of opening the store for one command).
bool MakeHiveOf(sqlite3* db, std::string& why) {
  int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    why = Reason(db, rc);
    return false;
  }
  std::int64_t now = -1;
  {
    Stmt q(db, "SELECT count(*) FROM sqlite_master");
    rc = q.Step();
    if (rc == SQLITE_ROW) now = q.Int(0);
  }
  if (now == 0) {
    const std::string pragmas = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
  } else if (now > 0) {
    rc = SQLITE_OK;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    why = Reason(db, rc);
    Exec(db, "ROLLBACK");
    return false;
  }
  return true;
}

// Opens and checks the file; refuses without writing when it is not a sound hive of ours. `damaged`
// is set when the file itself was found unsound (as opposed to a failure of the moment).
std::shared_ptr<RegConnection> OpenConnection(const std::string& path, std::string& why, bool& damaged) {
  damaged = false;
  auto fail = [&](const std::string& reason) -> std::shared_ptr<RegConnection> {
    why = reason;
    return nullptr;
  };
  LogOpening(path);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail("cannot reach " + path + ": " + std::strerror(errno));
    if (g_neverCreate.load()) return fail(path + " does not exist");
    const std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirs(dir)) return fail("cannot create the folder " + dir + ": " + std::strerror(errno));
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return fail("cannot create " + path + ": " + std::strerror(errno));
    if (fd >= 0) close(fd);
    if (stat(path.c_str(), &st) != 0) return fail("cannot reach " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) {
    damaged = true;
    return fail(path + " is not a file");
  }

  auto conn = std::make_shared<RegConnection>();
  conn->path = path;
  conn->dev = st.st_dev;
  conn->ino = st.st_ino;
  conn->pid = CurrentPid();
  conn->checkedAt = std::chrono::steady_clock::now();
  conn->serial = ++TheHive().serials;
  // A connection would start with room for twenty pages of cache, each touched (and so mapped) at
  // once; the hive is a few pages, taken as they are read. Only possible before SQLite's first use.
  static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK; }();
  (void)configured;
  // Never create: the file exists by now, and a missing one must not be made silently by SQLite.
  int rc = sqlite3_open_v2(path.c_str(), &conn->db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) return fail(path + " " + Reason(conn->db, rc));
  // Until the file has proved sound, and in any process that only reads, closing must not
  // checkpoint anything into it.
  sqlite3_db_config(conn->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);
  // A hive still on the write-ahead log (see MakeHiveOf): the log and its index stay in place when
  // the last connection closes, so that a reader that comes later creates or removes nothing.
  int persist = 1;
  sqlite3_file_control(conn->db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);

  {
    Stmt check(conn->db, "PRAGMA quick_check(1)");
    rc = check.Step();
    if (rc == SQLITE_ROW && ReportsNoMemory(check.Blob(0))) return fail(path + " " + Reason(conn->db, SQLITE_NOMEM));
    if (rc == SQLITE_ROW && check.Blob(0) != "ok") {
      damaged = true;
      return fail(path + " is damaged: " + check.Blob(0) + Recovery(path));
    }
    if (rc != SQLITE_ROW) {
      damaged = IsDamage(conn->db, rc);
      return fail(path + " " + Reason(conn->db, rc) + (damaged ? Recovery(path) : ""));
    }
  }
  std::int64_t tables = -1, appId = -1;
  {
    Stmt q(conn->db, "SELECT count(*) FROM sqlite_master");
    rc = q.Step();
    if (rc == SQLITE_ROW) tables = q.Int(0);
    Stmt a(conn->db, "PRAGMA application_id");
    if (rc == SQLITE_ROW) rc = a.Step();
    if (rc == SQLITE_ROW) appId = a.Int(0);
  }
  if (tables < 0 || appId < 0) {
    damaged = IsDamage(conn->db, rc);
    return fail(path + " " + Reason(conn->db, rc));
  }
  if (tables > 0 && appId != kApplicationId) {
    damaged = true;
    return fail(path + " is not a registry file");
  }
  if (tables == 0) {
    std::string reason;
    if (!MakeHiveOf(conn->db, reason)) return fail("cannot prepare " + path + ": " + reason);
    conn->wrote = true;
  }
  // Durable once a write has returned, also across a power cut; the journal is cut back to nothing
  // after each checkpoint.
  Exec(conn->db, "PRAGMA synchronous=FULL");
  Exec(conn->db, "PRAGMA journal_size_limit=0");
  return conn;
}

// The process's connection, opened and checked on first use. Called with the hive's mutex held.
std::shared_ptr<RegConnection> Connect(std::string* why = nullptr) {
  Hive& h = TheHive();
  if (h.exclusive) return h.exclusive;
  if (h.conn && h.conn->pid != CurrentPid()) h.conn.reset();  // inherited over fork(): the parent's
  const std::string path = RegistryFilePath();
  const auto now = std::chrono::steady_clock::now();
  if (h.conn && h.conn->path == path && now - h.conn->checkedAt < kRecheckAfter) return h.conn;
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (h.conn && h.conn->path == path && exists && st.st_dev == h.conn->dev && st.st_ino == h.conn->ino) {
    h.conn->checkedAt = now;
    return h.conn;
  }
  h.conn.reset();
  if (h.failed && h.failedPath == path && exists == h.failedExists && (!exists || SameFile(st, h.failedStat)) &&
      (h.failedDamaged || std::chrono::steady_clock::now() - h.failedAt < kRetryAfterFailure)) {
    if (why) *why = h.failedWhy;
    return nullptr;
  }
  h.failed = false;
  std::string reason;
  bool damaged = false;
  auto conn = OpenConnection(path, reason, damaged);
  if (!conn) {
    if (why) *why = reason;
    struct stat now;
    h.failed = true;
    h.failedDamaged = damaged;
    h.failedPath = path;
    h.failedWhy = reason;
    h.failedExists = stat(path.c_str(), &now) == 0;
    if (h.failedExists) h.failedStat = now;
    h.failedAt = std::chrono::steady_clock::now();
    return nullptr;
  }
  h.conn = conn;
  return conn;
}

using Lock = std::lock_guard<std::recursive_mutex>;

// Why the last write of this thread was refused or failed ("" when none was). Held in place: an
// object with a destructor would have the C library note it for each thread on first use, and where
// memory has run out that note fails, which ends the process.
class FailureText {
 public:
  void clear() { text_[0] = '\0'; }
  FailureText& operator=(const std::string& why) {
    const size_t n = std::min(why.size(), sizeof text_ - 1);
    std::memcpy(text_, why.data(), n);
    text_[n] = '\0';
    return *this;
  }
  operator std::string() const { return text_; }

 private:
  char text_[4096 + 512] = {};  // a path and its reason
};
thread_local FailureText t_writeFailure;


// A connection may write only after the file has passed the full check (the quick check of opening
// misses damaged indexes: a file cut short by a byte passes it) and while the file and its folder may
// be written (SQLite makes its journal beside the file). False with the reason otherwise.
bool MayWrite(RegConnection& c) {
  t_writeFailure.clear();
  if (c.writeCheck == 0) {
    Stmt check(c.db, "PRAGMA integrity_check(1)");
    const int rc = check.Step();
    if (rc == SQLITE_ROW && check.Blob(0) == "ok") {
      c.writeCheck = 1;
    } else if (rc == SQLITE_ROW && ReportsNoMemory(check.Blob(0))) {
      t_writeFailure = c.path + " " + Reason(c.db, SQLITE_NOMEM);
      return false;
    } else if (rc == SQLITE_ROW || IsDamage(c.db, rc)) {
      c.writeCheck = -1;
      c.damage = c.path + " is damaged (" + (rc == SQLITE_ROW ? check.Blob(0) : sqlite3_errmsg(c.db)) + ")" +
                 Recovery(c.path);
    } else {
      t_writeFailure = c.path + " " + Reason(c.db, rc);
      return false;
    }
  }
  if (c.writeCheck < 0) {
    t_writeFailure = c.damage;
    return false;
  }
  const std::string dir = c.path.substr(0, c.path.rfind('/'));
  if (sqlite3_db_readonly(c.db, "main") == 1 || access(c.path.c_str(), W_OK) != 0) {
    t_writeFailure = c.path + " is read-only (" + std::strerror(EACCES) + "); give its owner the right to write "
                     "it (chmod u+w) to change settings or schemes";
    return false;
  }
  if (access(dir.c_str(), W_OK) != 0) {
    t_writeFailure = "the folder " + dir + " cannot be written (" + std::strerror(errno) +
                     "), and a change of the store needs its journal there";
    return false;
  }
  return true;
}

// A transaction of one operation; a savepoint inside the thread's RegExclusive.
class Txn {
 public:
  Txn(RegConnection& c, bool write) : c_(c) {
    if (write && !MayWrite(c_)) return;
    if (write) {
      ++c_.changes;
      c_.wrote = true;
    }
    if (c_.exclusive)
      ok_ = Exec(c_.db, "SAVEPOINT op");
    else
      ok_ = Exec(c_.db, write ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  ~Txn() {
    if (!ok_ || done_) return;
    ++c_.changes;
    if (c_.exclusive) {
      Exec(c_.db, "ROLLBACK TO op");
      Exec(c_.db, "RELEASE op");
    } else {
      Exec(c_.db, "ROLLBACK");
    }
  }
  bool ok() const { return ok_; }
  bool Commit() {
    if (!ok_) return false;
    if (Exec(c_.db, c_.exclusive ? "RELEASE op" : "COMMIT")) {
      done_ = true;
      return true;
    }
    t_writeFailure = c_.path + " " + Reason(c_.db, SQLITE_ERROR);
    return false;
  }

 private:
  RegConnection& c_;
  bool ok_ = false;
  bool done_ = false;
};

bool KeyAlive(sqlite3* db, std::int64_t id) {
  Stmt q(db, "SELECT 1 FROM keys WHERE id=?");
  return q.Bind(1, id).Step() == SQLITE_ROW;
}

// Id of the child `name` of `parent`: >0 found, 0 missing, -1 error.
std::int64_t ChildId(sqlite3* db, std::int64_t parent, const std::string& name) {
  Stmt q(db, "SELECT id FROM keys WHERE parent=? AND fold=?");
  int rc = q.Bind(1, parent).Bind(2, Fold(name)).Step();
  if (rc == SQLITE_ROW) return q.Int(0);
  return rc == SQLITE_DONE ? 0 : -1;
}

constexpr std::int64_t kRootId = 0;  // HKEY_CURRENT_USER itself is no row

}  // namespace

std::string RegistryFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/Tarnwick Labs/registry.sqlite3";
}

bool RegistryUsable(std::string* why) {
  Lock lock(TheHive().mutex);
  return Connect(why) != nullptr;
}

bool RegistryWritable(std::string* why) {
  Lock lock(TheHive().mutex);
  std::string reason;
  auto conn = Connect(&reason);
  if (conn && MayWrite(*conn)) return true;
  if (why) *why = conn ? std::string(t_writeFailure) : reason;
  return false;
}

std::string RegistryWriteFailure() { return t_writeFailure; }

void CloseRegistry() {
  Hive& h = TheHive();
  Lock lock(h.mutex);
  if (h.exclusive) return;  // a RegExclusive of this thread still works through it
  h.conn.reset();
  h.failed = false;
}

void SetRegistryNeverCreates(bool never) { g_neverCreate = never; }

int RegistryOpenCount() { return TheHive().openings.load(); }

bool RegistryStamp(RegStamp& stamp) {
  Lock lock(TheHive().mutex);
  auto conn = Connect();
  if (!conn) return false;
  const auto now = std::chrono::steady_clock::now();
  if (conn->exclusive || conn->dataVersion < 0 || now - conn->versionAt >= kRecheckAfter) {
    Stmt q(conn->db, "PRAGMA data_version");
    if (q.Step() != SQLITE_ROW) return false;
    conn->dataVersion = q.Int(0);
    conn->versionAt = now;
  }
  stamp.connection = conn->serial;
  stamp.dataVersion = conn->dataVersion;
  stamp.localChanges = conn->changes;
  return true;
}

RegKey::RegKey() = default;
RegKey::~RegKey() { Close(); }

bool RegKey::Live() const { return conn_ && conn_->db && conn_->pid == CurrentPid(); }

void RegKey::Close() {
  conn_.reset();
  id_ = 0;
}

bool RegKey::Open(const std::string& path, bool create) {
  Lock lock(TheHive().mutex);
  Close();
  auto conn = Connect();
  if (!conn) return false;
  Txn t(*conn, create);
  if (!t.ok()) return false;
  std::int64_t id = kRootId;
  for (const std::string& part : SplitPath(path)) {
    std::int64_t child = ChildId(conn->db, id, part);
    if (child < 0) return false;
    if (child == 0) {
      if (!create) return false;
      Stmt ins(conn->db, "INSERT INTO keys(parent, name, fold) VALUES(?,?,?)");
      if (ins.Bind(1, id).Bind(2, part).Bind(3, Fold(part)).Step() != SQLITE_DONE) return false;
      child = sqlite3_last_insert_rowid(conn->db);
    }
    id = child;
  }
  if (id == kRootId) return false;  // HKEY_CURRENT_USER itself holds no values here
  if (!t.Commit()) return false;
  conn_ = std::move(conn);
  id_ = id;
  return true;
}

bool RegKey::ReadValue(const std::string& name, RegType& type, std::string& data) {
  Lock lock(TheHive().mutex);
  if (!Live()) return false;
  Stmt q(conn_->db, "SELECT type, data FROM vals WHERE key=? AND fold=?");
  if (q.Bind(1, id_).Bind(2, Fold(name)).Step() != SQLITE_ROW) return false;
  type = static_cast<RegType>(q.Int(0));
  data = q.Blob(1);
  return true;
}

bool RegKey::ReadDword(const std::string& name, std::uint32_t& value) {
  RegType type;
  std::string data;
  if (!ReadValue(name, type, data) || type != RegType::Dword || data.size() != 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool RegKey::ReadString(const std::string& name, std::string& value) {
  RegType type;
  std::string data;
  if (!ReadValue(name, type, data) || type != RegType::Sz) return false;
  // Stored without the terminator; a writer that put one in still reads as the text before it.
  size_t nul = data.find('\0');
  value = nul == std::string::npos ? data : data.substr(0, nul);
  return true;
}

bool RegKey::WriteValue(const std::string& name, RegType type, std::string_view data) {
  Lock lock(TheHive().mutex);
  if (!Live()) return false;
  Txn t(*conn_, true);
  if (!t.ok() || !KeyAlive(conn_->db, id_)) return false;
  const std::string fold = Fold(name);
  std::int64_t existing = 0;
  {
    Stmt q(conn_->db, "SELECT id FROM vals WHERE key=? AND fold=?");
    int rc = q.Bind(1, id_).Bind(2, fold).Step();
    if (rc == SQLITE_ROW)
      existing = q.Int(0);
    else if (rc != SQLITE_DONE)
      return false;
  }
  if (existing) {
    // Rewriting keeps the value's place and the case of its name.
    Stmt up(conn_->db, "UPDATE vals SET type=?, data=? WHERE id=?");
    if (up.Bind(1, static_cast<std::int64_t>(type)).Bind(2, data).Bind(3, existing).Step() != SQLITE_DONE)
      return false;
  } else {
    Stmt ins(conn_->db, "INSERT INTO vals(key, name, fold, type, data) VALUES(?,?,?,?,?)");
    if (ins.Bind(1, id_).Bind(2, name).Bind(3, fold).Bind(4, static_cast<std::int64_t>(type)).Bind(5, data).Step() !=
        SQLITE_DONE)
      return false;
  }
  return t.Commit();
}

bool RegKey::WriteDword(const std::string& name, std::uint32_t value) {
  char b[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
               static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
  return WriteValue(name, RegType::Dword, std::string_view(b, 4));
}

bool RegKey::WriteString(const std::string& name, std::string_view value) {
  return WriteValue(name, RegType::Sz, value);
}

bool RegKey::EnumValue(int index, std::string& name, RegType* type, std::string* data) {
  Lock lock(TheHive().mutex);
  if (!Live() || index < 0) return false;
  Stmt q(conn_->db, "SELECT name, type, data FROM vals WHERE key=? ORDER BY id LIMIT 1 OFFSET ?");
  if (q.Bind(1, id_).Bind(2, index).Step() != SQLITE_ROW) return false;
  name = q.Blob(0);
  if (type) *type = static_cast<RegType>(q.Int(1));
  if (data) *data = q.Blob(2);
  return true;
}

bool RegKey::ReadAllValues(std::vector<RegValue>& values) {
  Lock lock(TheHive().mutex);
  values.clear();
  if (!Live()) return false;
  Stmt q(conn_->db, "SELECT name, type, data FROM vals WHERE key=? ORDER BY id");
  q.Bind(1, id_);
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW) values.push_back({q.Blob(0), static_cast<RegType>(q.Int(1)), q.Blob(2)});
  return rc == SQLITE_DONE;
}

bool RegKey::EnumSubKey(int index, std::string& name) {
  Lock lock(TheHive().mutex);
  if (!Live() || index < 0) return false;
  Stmt q(conn_->db, "SELECT name FROM keys WHERE parent=? ORDER BY id LIMIT 1 OFFSET ?");
  if (q.Bind(1, id_).Bind(2, index).Step() != SQLITE_ROW) return false;
  name = q.Blob(0);
  return true;
}

RegExists RegKey::ValueExists(const std::string& name) {
  Lock lock(TheHive().mutex);
  if (!Live()) return RegExists::Error;
  Stmt q(conn_->db, "SELECT 1 FROM vals WHERE key=? AND fold=?");
  int rc = q.Bind(1, id_).Bind(2, Fold(name)).Step();
  if (rc == SQLITE_ROW) return RegExists::Yes;
  return rc == SQLITE_DONE ? RegExists::No : RegExists::Error;
}

bool RegKey::DeleteValue(const std::string& name) {
  Lock lock(TheHive().mutex);
  if (!Live()) return false;
  Txn t(*conn_, true);
  if (!t.ok()) return false;
  Stmt del(conn_->db, "DELETE FROM vals WHERE key=? AND fold=?");
  if (del.Bind(1, id_).Bind(2, Fold(name)).Step() != SQLITE_DONE) return false;
  if (sqlite3_changes(conn_->db) != 1) return false;
  return t.Commit();
}

bool RegKey::DeleteSubKey(const std::string& name) {
  Lock lock(TheHive().mutex);
  if (!Live()) return false;
  Txn t(*conn_, true);
  if (!t.ok()) return false;
  std::int64_t top = ChildId(conn_->db, id_, name);
  if (top <= 0) return false;
  std::vector<std::int64_t> ids{top};
  for (size_t i = 0; i < ids.size(); ++i) {
    Stmt q(conn_->db, "SELECT id FROM keys WHERE parent=?");
    q.Bind(1, ids[i]);
    int rc;
    while ((rc = q.Step()) == SQLITE_ROW) ids.push_back(q.Int(0));
    if (rc != SQLITE_DONE) return false;
  }
  for (std::int64_t id : ids) {
    Stmt dv(conn_->db, "DELETE FROM vals WHERE key=?");
    Stmt dk(conn_->db, "DELETE FROM keys WHERE id=?");
    if (dv.Bind(1, id).Step() != SQLITE_DONE || dk.Bind(1, id).Step() != SQLITE_DONE) return false;
  }
  return t.Commit();
}

RegExclusive::RegExclusive() {
  Hive& h = TheHive();
  h.mutex.lock();
  if (h.exclusive) {
    // Inside another one on this thread: a savepoint, which the outer transaction commits.
    conn_ = h.exclusive;
    nested_ = true;
    ok_ = Exec(conn_->db, "SAVEPOINT exclusive");
    return;
  }
  std::string why;
  t_writeFailure.clear();
  conn_ = Connect(&why);
  if (!conn_) {
    t_writeFailure = why;
    return;
  }
  if (!MayWrite(*conn_)) {
    conn_.reset();
    return;
  }
  ++conn_->changes;
  conn_->wrote = true;
  if (!Exec(conn_->db, "BEGIN IMMEDIATE")) {
    t_writeFailure = conn_->path + " " + Reason(conn_->db, SQLITE_ERROR);
    conn_.reset();
    return;
  }
  conn_->exclusive = true;
  h.exclusive = conn_;
  ok_ = true;
}

RegExclusive::~RegExclusive() {
  Hive& h = TheHive();
  if (conn_ && ok_) {
    ++conn_->changes;
    if (nested_) {
      Exec(conn_->db, "ROLLBACK TO exclusive");
      Exec(conn_->db, "RELEASE exclusive");
    } else {
      Exec(conn_->db, "ROLLBACK");
      conn_->exclusive = false;
      h.exclusive.reset();
    }
  }
  h.mutex.unlock();
}

bool RegExclusive::Commit() {
  if (!ok_) return false;
  ok_ = false;
  if (nested_) return Exec(conn_->db, "RELEASE exclusive");
  bool done = Exec(conn_->db, "COMMIT");
  if (!done) {
    ++conn_->changes;
    Exec(conn_->db, "ROLLBACK");
  }
  conn_->exclusive = false;
  TheHive().exclusive.reset();
  return done;
}
