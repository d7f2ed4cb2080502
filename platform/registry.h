// The per-user registry hive, kept in one SQLite file:
// $XDG_CONFIG_HOME/Tarnwick Labs/registry.sqlite3 (~/.config when the variable is unset).
//
// Keys form a hierarchy below HKEY_CURRENT_USER; paths are given below it, parts joined by
// backslashes ("Software\Tarnwick Labs\VELTRIX.INI\Schemes"). Key and value names compare with the
// letters A-Z equal to a-z and every other byte exact, and keep the case they were created with.
// Values and subkeys enumerate in creation order; rewriting a value keeps its place, deleting one
// closes the gap. Every operation is its own transaction, so several processes may share the file.
// A file that cannot be opened or is damaged is never written: opening fails, reads give nothing.
//
// A process has one connection to the file, opened and checked on first use and kept; every key of
// every thread works through it, one operation at a time. It is opened anew when the file's path
// (XDG_CONFIG_HOME) changes, after a fork, or when a new file has taken the old one's place (noticed
// within 50 ms; CloseRegistry() makes it at once). The file keeps SQLite's rollback journal; reading
// writes nothing: not the file, not a journal. A hive of the write-ahead log (earlier versions) is
// read as it is, and moved to the rollback journal by a process that wrote, when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class RegType : std::uint32_t { Sz = 1, Binary = 3, Dword = 4 };

enum class RegExists { Yes, No, Error };

struct RegConnection;

// Location of the hive file for the current environment.
std::string RegistryFilePath();

// True when the hive can be opened and passes its integrity check; `why` receives the reason if not
// (a damaged file is called damaged; a full disk or an I/O error is called what it is).
bool RegistryUsable(std::string* why = nullptr);

// With `never` set, this process never creates the hive file: where it is missing, opening fails
// (reads give nothing, writes fail) and nothing is made on disk. For a run that must leave no trace,
// such as a shell's completion asking for the scheme names.
void SetRegistryNeverCreates(bool never);

// True when the hive may be written: it opens, passes the full integrity check (run once per
// connection, before its first write: the quick check of opening misses a damaged index), and the file
// and its folder may be written. `why` receives the reason if not, with how to recover a damaged file.
// A damaged file is never written; readers go on with the quick check.
bool RegistryWritable(std::string* why = nullptr);
// Why the last write of the calling thread was refused or failed (as RegistryWritable says it).
std::string RegistryWriteFailure();

// Closes the process's connection (once no key holds it); the next use opens and checks the file again.
void CloseRegistry();

// Openings of the hive file by this process so far. With VELTRIX_STORE_OPEN_LOG naming a file, each
// opening also appends one line to it, so that a test can count the openings of a whole program.
int RegistryOpenCount();

// Changes whenever the hive may have changed since it was taken (a commit by another process, noticed
// within 50 ms and at once inside a RegExclusive; a write or rollback by this one; another
// connection): what a cache of values compares.
struct RegStamp {
  std::uint64_t connection = 0;
  std::int64_t dataVersion = -1;
  std::uint64_t localChanges = 0;
  bool operator==(const RegStamp&) const = default;
};
// False (and no stamp) when the hive cannot be used.
bool RegistryStamp(RegStamp& stamp);

struct RegValue {
  std::string name;
  RegType type = RegType::Binary;
  std::string data;
};

// An open key. Each call runs in a transaction of its own (or inside the RegExclusive of the thread).
class RegKey {
 public:
  RegKey();
  ~RegKey();
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Opens the key at `path` below HKEY_CURRENT_USER, creating missing keys when `create` is set.
  bool Open(const std::string& path, bool create);
  void Close();
  bool IsOpen() const { return id_ > 0; }

  bool ReadValue(const std::string& name, RegType& type, std::string& data);
  bool ReadDword(const std::string& name, std::uint32_t& value);
  bool ReadString(const std::string& name, std::string& value);

  bool WriteValue(const std::string& name, RegType type, std::string_view data);
  bool WriteDword(const std::string& name, std::uint32_t value);
  bool WriteString(const std::string& name, std::string_view value);

  // The value at `index` in creation order; false past the end or on failure.
  bool EnumValue(int index, std::string& name, RegType* type = nullptr, std::string* data = nullptr);
  // Every value in creation order, in one pass.
  bool ReadAllValues(std::vector<RegValue>& values);
  bool EnumSubKey(int index, std::string& name);

  RegExists ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  // Deletes the subkey `name` with everything below it.
  bool DeleteSubKey(const std::string& name);

 private:
  bool Live() const;  // open, on a connection of this process
  std::shared_ptr<RegConnection> conn_;
  std::int64_t id_ = 0;
};

// Holds the hive's write lock for the lifetime of the object, on the calling thread: every RegKey
// operation of this thread runs inside one exclusive transaction, so that a check and the write that
// depends on it cannot be interleaved with another process. Commit() makes the work durable;
// destruction without Commit() rolls it back. One made while another is held on the thread is a part
// of it: its Commit() keeps its work for the outer one, its destruction undoes only its own work.
// Other threads of the process wait for it to end before their next operation.
class RegExclusive {
 public:
  RegExclusive();
  ~RegExclusive();
  RegExclusive(const RegExclusive&) = delete;
  RegExclusive& operator=(const RegExclusive&) = delete;
  bool ok() const { return ok_; }
  bool Commit();

 private:
  std::shared_ptr<RegConnection> conn_;
  bool ok_ = false;
  bool nested_ = false;
};
