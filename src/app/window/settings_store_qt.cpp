/*
 * Keeps settings as strings in QSettings, opened anew for each read and write, behind one store
 * object that callers share.
 */
#include "app/window/settings_store_qt.h"

#include <QSettings>
#include <QString>

namespace {

class CQtSettingsStore : public CSettingsStore {
  public:
    std::string Read(const std::string& key) const override {
        // A key that was never written reads as an empty string.
        return QSettings("Typekiln", "Typekiln")
            .value(QString::fromStdString(key))
            .toString()
            .toStdString();
    }
    void Write(const std::string& key, const std::string& value) override {
        QSettings("Typekiln", "Typekiln")
            .setValue(QString::fromStdString(key), QString::fromStdString(value));
    }
};

}  // namespace

CSettingsStore& SystemSettingsStore() {
    static CQtSettingsStore store;
    return store;
}
