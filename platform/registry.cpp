#include "platform/registry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// One prepared statement, finalised when it goes out of scope.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
  ~Stmt() { sqlite3_finalize(st_); }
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
  bool ok_ = false;
};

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

struct RegConnection {
  sqlite3* db = nullptr;
  bool exclusive = false;  // a RegExclusive of this thread holds the write transaction
  ~RegConnection() {
    if (db) sqlite3_close_v2(db);
  }
};

namespace {

thread_local std::weak_ptr<RegConnection> t_exclusive;

// Refuses without writing when the file is not a sound hive of ours.
std::shared_ptr<RegConnection> OpenConnection(std::string* why) {
  auto fail = [&](const std::string& reason) -> std::shared_ptr<RegConnection> {
    if (why) *why = reason;
    return nullptr;
  };
  const std::string path = RegistryFilePath();
  const std::string dir = path.substr(0, path.rfind('/'));
  if (!MakeDirs(dir)) return fail("cannot create the folder " + dir + ": " + std::strerror(errno));

  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return fail("cannot reach " + path + ": " + std::strerror(errno));
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return fail("cannot create " + path + ": " + std::strerror(errno));
    if (fd >= 0) close(fd);
    if (stat(path.c_str(), &st) != 0) return fail("cannot reach " + path + ": " + std::strerror(errno));
  }
  if (!S_ISREG(st.st_mode)) return fail(path + " is not a file");

  auto conn = std::make_shared<RegConnection>();
  // Never create: the file exists by now, and a missing one must not be made silently by SQLite.
  int rc = sqlite3_open_v2(path.c_str(), &conn->db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = conn->db ? sqlite3_errmsg(conn->db) : sqlite3_errstr(rc);
    return fail("cannot open " + path + ": " + msg);
  }
  // Until the file has proved sound, closing must not checkpoint anything into it.
  sqlite3_db_config(conn->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(conn->db, kBusyTimeoutMs);

  {
    Stmt check(conn->db, "PRAGMA quick_check(1)");
    if (check.Step() != SQLITE_ROW || check.Blob(0) != "ok")
      return fail(path + " is damaged: " + sqlite3_errmsg(conn->db));
  }
  std::int64_t tables = -1, appId = -1;
  {
    Stmt q(conn->db, "SELECT count(*) FROM sqlite_master");
    if (q.Step() == SQLITE_ROW) tables = q.Int(0);
    Stmt a(conn->db, "PRAGMA application_id");
    if (a.Step() == SQLITE_ROW) appId = a.Int(0);
  }
  if (tables < 0 || appId < 0) return fail(path + " cannot be read: " + sqlite3_errmsg(conn->db));
  if (tables > 0 && appId != kApplicationId) return fail(path + " is not a registry file");

  if (tables == 0) {
    // A new (empty) file: make it a hive. Another process may be doing the same; the immediate
    // transaction serialises us and the second one finds the tables in place.
    {
      Stmt wal(conn->db, "PRAGMA journal_mode=WAL");
      if (wal.Step() != SQLITE_ROW || wal.Blob(0) != "wal")
        return fail("cannot prepare " + path + ": " + sqlite3_errmsg(conn->db));
    }
    if (!Exec(conn->db, "BEGIN IMMEDIATE")) return fail("cannot prepare " + path + ": " + sqlite3_errmsg(conn->db));
    std::int64_t now = -1;
    {
      Stmt q(conn->db, "SELECT count(*) FROM sqlite_master");
      if (q.Step() == SQLITE_ROW) now = q.Int(0);
    }
    bool okInit = now >= 0;
    if (okInit && now == 0) {
      std::string pragmas = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                            "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
      okInit = Exec(conn->db, kSchema) && Exec(conn->db, pragmas.c_str());
    }
    if (!okInit || !Exec(conn->db, "COMMIT")) {
      std::string msg = sqlite3_errmsg(conn->db);
      Exec(conn->db, "ROLLBACK");
      return fail("cannot prepare " + path + ": " + msg);
    }
  }
  // Durable once a write has returned, also across a power cut.
  Exec(conn->db, "PRAGMA synchronous=FULL");
  sqlite3_db_config(conn->db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return conn;
}

std::shared_ptr<RegConnection> Connect() {
  if (auto held = t_exclusive.lock()) return held;
  return OpenConnection(nullptr);
}

// A transaction of one operation; a savepoint inside the thread's RegExclusive.
class Txn {
 public:
  Txn(RegConnection& c, bool write) : c_(c) {
    if (c_.exclusive)
      ok_ = Exec(c_.db, "SAVEPOINT op");
    else
      ok_ = Exec(c_.db, write ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  ~Txn() {
    if (!ok_ || done_) return;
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

bool RegistryUsable(std::string* why) { return OpenConnection(why) != nullptr; }

RegKey::RegKey() = default;
RegKey::~RegKey() { Close(); }

void RegKey::Close() {
  conn_.reset();
  id_ = 0;
}

bool RegKey::Open(const std::string& path, bool create) {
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
  if (!conn_) return false;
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
  if (!conn_) return false;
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
  if (!conn_ || index < 0) return false;
  Stmt q(conn_->db, "SELECT name, type, data FROM vals WHERE key=? ORDER BY id LIMIT 1 OFFSET ?");
  if (q.Bind(1, id_).Bind(2, index).Step() != SQLITE_ROW) return false;
  name = q.Blob(0);
  if (type) *type = static_cast<RegType>(q.Int(1));
  if (data) *data = q.Blob(2);
  return true;
}

bool RegKey::EnumSubKey(int index, std::string& name) {
  if (!conn_ || index < 0) return false;
  Stmt q(conn_->db, "SELECT name FROM keys WHERE parent=? ORDER BY id LIMIT 1 OFFSET ?");
  if (q.Bind(1, id_).Bind(2, index).Step() != SQLITE_ROW) return false;
  name = q.Blob(0);
  return true;
}

RegExists RegKey::ValueExists(const std::string& name) {
  if (!conn_) return RegExists::Error;
  Stmt q(conn_->db, "SELECT 1 FROM vals WHERE key=? AND fold=?");
  int rc = q.Bind(1, id_).Bind(2, Fold(name)).Step();
  if (rc == SQLITE_ROW) return RegExists::Yes;
  return rc == SQLITE_DONE ? RegExists::No : RegExists::Error;
}

bool RegKey::DeleteValue(const std::string& name) {
  if (!conn_) return false;
  Txn t(*conn_, true);
  if (!t.ok()) return false;
  Stmt del(conn_->db, "DELETE FROM vals WHERE key=? AND fold=?");
  if (del.Bind(1, id_).Bind(2, Fold(name)).Step() != SQLITE_DONE) return false;
  if (sqlite3_changes(conn_->db) != 1) return false;
  return t.Commit();
}

bool RegKey::DeleteSubKey(const std::string& name) {
  if (!conn_) return false;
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
  if (auto held = t_exclusive.lock()) {
    // Inside another one on this thread: a savepoint, which the outer transaction commits.
    conn_ = held;
    nested_ = true;
    ok_ = Exec(conn_->db, "SAVEPOINT exclusive");
    return;
  }
  conn_ = OpenConnection(nullptr);
  if (!conn_) return;
  if (!Exec(conn_->db, "BEGIN IMMEDIATE")) {
    conn_.reset();
    return;
  }
  conn_->exclusive = true;
  t_exclusive = conn_;
  ok_ = true;
}

RegExclusive::~RegExclusive() {
  if (!conn_ || !ok_) return;
  if (nested_) {
    Exec(conn_->db, "ROLLBACK TO exclusive");
    Exec(conn_->db, "RELEASE exclusive");
    return;
  }
  Exec(conn_->db, "ROLLBACK");
  conn_->exclusive = false;
  t_exclusive.reset();
}

bool RegExclusive::Commit() {
  if (!ok_) return false;
  ok_ = false;
  if (nested_) return Exec(conn_->db, "RELEASE exclusive");
  bool done = Exec(conn_->db, "COMMIT");
  if (!done) Exec(conn_->db, "ROLLBACK");
  conn_->exclusive = false;
  t_exclusive.reset();
  return done;
}
