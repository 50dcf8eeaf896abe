#include "platform/read_only_mapping.h"

#include <utility>

#include "platform/win32/wide.h"

ReadOnlyMapping::ReadOnlyMapping(ReadOnlyMapping&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)) {}

ReadOnlyMapping& ReadOnlyMapping::operator=(ReadOnlyMapping&& other) noexcept {
    if (this != &other) {
        Release();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
    }
    return *this;
}

ReadOnlyMapping::~ReadOnlyMapping() {
    Release();
}

void ReadOnlyMapping::Release() {
    if (m_pData != nullptr) UnmapViewOfFile(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}

SysResult ReadOnlyMapping::Open(const std::string& path, ReadOnlyMapping& out) {
    out.Release();
    UniqueHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return Win32Result(GetLastError());
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return SysResult::Fail(SysError::kWrongType, "不是普通文件");
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return Win32Result(GetLastError());
    if (std::uint64_t(size.QuadPart) > SIZE_MAX)
        return SysResult::Fail(SysError::kOther, "文件过大，无法映射");
    if (size.QuadPart == 0) return SysResult::Ok();
    UniqueHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return Win32Result(GetLastError());
    // The view keeps the mapping, and the mapping the file.
    void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) return Win32Result(GetLastError());
    out.m_pData = static_cast<const std::uint8_t*>(view);
    out.m_nSize = std::uint64_t(size.QuadPart);
    return SysResult::Ok();
}
