// What the installation helper's tests share: devices made for a test,
// a scratch current directory, the log of a fixed date, registry reads and
// recording stand-ins for the calls Wine cannot show.
#pragma once
#include <windows.h>
#include <setupapi.h>
#include <string>
#include <vector>

extern const GUID kPortsGuid;
extern const GUID kSystemGuid;

// A registered device of `cls` with these hardware ids (none: no property) and,
// when given, a "PortName" in its device key. Returns the instance id ("" on failure).
std::string MakeDevice(const GUID &cls, const char *className, const std::vector<std::string> &hardwareIds,
                       const char *portName = nullptr);
// Removes every device of `cls` (nullptr: any class) whose hardware ids or
// port name the predicate accepts.
void RemoveDevices(bool (*wanted)(const std::vector<std::string> &ids, const std::string &portName));
// Removes all devices the tests make: ports and anything with a touch or bus id in any case.
void RemoveTestDevices();
// Instance ids of present devices whose hardware ids hold `id` exactly.
std::vector<std::string> DevicesWithId(const char *id);
// The description a device got from its driver's setup information ("" when none).
std::string DeviceDescription(const std::string &instance);

// A fresh empty folder made the current directory; the old one comes back on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string &path() const { return path_; }
    std::string File(const char *name) const { return path_ + "\\" + name; }

private:
    std::string path_, previous_;
};

std::string ReadFileText(const std::string &path);
std::vector<std::string> Lines(const std::string &text);  // split at CR LF
bool WriteFileText(const std::string &path, const std::string &text);

// The fixed clock of these tests: 29.02.2024 23:59:58.
void FixedClock(SYSTEMTIME *now);
extern const char kFixedLogName[];  // "StavelLog20240229.txt"
// The log lines of the fixed date in the current directory, without time stamps.
std::vector<std::string> LogEntries();
// The whole log file of today's date in the current directory (the shipped library's own clock).
std::string TodaysLogText();

// Values under the driver's Parameters key.
extern const char kParams[];
bool ReadDword(const char *key, const char *name, DWORD *value);
bool ReadString(const char *key, const char *name, std::string *value);
bool ReadBinary(const char *key, const char *name, std::vector<BYTE> *value);
void DeleteTree(const char *key);

std::string Env(const char *name, bool *present = nullptr);
