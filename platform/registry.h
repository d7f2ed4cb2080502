// The per-user registry hive, kept in one SQLite file:
// $XDG_CONFIG_HOME/Tarnwick Labs/registry.sqlite3 (~/.config when the variable is unset).
//
// Keys form a hierarchy below HKEY_CURRENT_USER; paths are given below it, parts joined by
// backslashes ("Software\Tarnwick Labs\VELTRIX.INI\Schemes"). Key and value names compare with the
// letters A-Z equal to a-z and every other byte exact, and keep the case they were created with.
// Values and subkeys enumerate in creation order; rewriting a value keeps its place, deleting one
// closes the gap. Every operation is its own transaction, so several processes may share the file.
// A file that cannot be opened or is damaged is never written: opening fails, reads give nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

enum class RegType : std::uint32_t { Sz = 1, Binary = 3, Dword = 4 };

enum class RegExists { Yes, No, Error };

struct RegConnection;

// Location of the hive file for the current environment.
std::string RegistryFilePath();

// True when the hive can be opened and passes its integrity check; `why` receives the reason if not.
bool RegistryUsable(std::string* why = nullptr);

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
  bool EnumSubKey(int index, std::string& name);

  RegExists ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  // Deletes the subkey `name` with everything below it.
  bool DeleteSubKey(const std::string& name);

 private:
  std::shared_ptr<RegConnection> conn_;
  std::int64_t id_ = 0;
};

// Holds the hive's write lock for the lifetime of the object, on the calling thread: every RegKey
// operation of this thread runs inside one exclusive transaction, so that a check and the write that
// depends on it cannot be interleaved with another process. Commit() makes the work durable;
// destruction without Commit() rolls it back. One made while another is held on the thread is a part
// of it: its Commit() keeps its work for the outer one, its destruction undoes only its own work.
// Open the keys after the RegExclusive: a key opened before it has a connection of its own, whose
// writes would wait for the lock this thread holds.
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
