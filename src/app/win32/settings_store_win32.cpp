/*
 * Keeps settings as string values under one key of the current user's registry, behind a single
 * shared store object. A missing value, one of another type and a failed read all give an empty
 * string.
 */
#include "app/win32/settings_store_win32.h"

#include "app/win32/win32_api.h"
#include "platform/win32/wide.h"

namespace {

constexpr const wchar_t* kSettingsKey = L"Software\\Typekiln\\Typekiln";

class CRegistrySettingsStore : public CSettingsStore {
  public:
    std::string Read(const std::string& key) const override {
        std::wstring name = Widen(key);
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr,
                         nullptr, &size) != ERROR_SUCCESS ||
            size < sizeof(wchar_t))
            return std::string();
        // The first call gave only the size, in bytes: 8 bytes make a buffer of 4 characters, cut
        // back to 3 for "abc".
        std::wstring value(size / sizeof(wchar_t), L'\0');
        if (RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), RRF_RT_REG_SZ, nullptr,
                         value.data(), &size) != ERROR_SUCCESS)
            return std::string();
        // The size counts the final zero; the value ends at the first one.
        value.resize(wcsnlen(value.c_str(), value.size()));
        return Narrow(value);
    }
    void Write(const std::string& key, const std::string& value) override {
        std::wstring name = Widen(key);
        std::wstring text = Widen(value);
        // The byte count takes in the final zero, so "abc" is written as 8 bytes. The key is
        // created when missing.
        RegSetKeyValueW(HKEY_CURRENT_USER, kSettingsKey, name.c_str(), REG_SZ, text.c_str(),
                        DWORD((text.size() + 1) * sizeof(wchar_t)));
    }
};

}  // namespace

CSettingsStore& SystemSettingsStore() {
    static CRegistrySettingsStore store;
    return store;
}
