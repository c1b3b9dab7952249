// Styles installed by the user in the "Styles" folder: folders and zip archives.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QStringList>

#include <memory>

#include "style/NemroStyle.h"

namespace Nemro::Style {

class LoadableStyle : public NemroStyle {
public:
    explicit LoadableStyle(const QString& name);
    // The folder that holds the "Styles" folder ("ResourcePath" setting, else the program's
    // folder), without a final separator.
    static QString ResourcePath();
    static QStringList styleNames();
    static NemroStyle* create(const QString& name);
};

class ZipEngine;

// An open style archive. While it exists, "$/<entry>" names are answered from it (the newest
// handler first). The constructor throws std::runtime_error when the archive cannot be used.
class ZipEngineHandler {
public:
    explicit ZipEngineHandler(const QString& archive);
    ~ZipEngineHandler();
    ZipEngineHandler(const ZipEngineHandler&) = delete;
    ZipEngineHandler& operator=(const ZipEngineHandler&) = delete;

    // An engine for a "$" name whose entry exists in this archive, else null.
    std::unique_ptr<ZipEngine> create(const QString& fileName) const;
    // The engine of the newest handler that has the entry, else null.
    static std::unique_ptr<ZipEngine> createFromAny(const QString& fileName);

    // Largest uncompressed entry that is read into memory.
    static constexpr qint64 maximumEntrySize = 64 * 1024 * 1024;

private:
    QByteArray m_path;
    QByteArray m_password;
};

// One entry of a style archive, read-only. Opening it reads the whole entry into memory
// through an unzip handle of its own, so that engines never share a read position.
class ZipEngine : public QIODevice {
public:
    enum FileName { DefaultName, BaseName, PathName, AbsoluteName, AbsolutePathName };

    // Throws std::runtime_error("File not found!") when the entry is missing.
    ZipEngine(const QByteArray& archive, const QString& fileName, const QByteArray& password);
    ~ZipEngine() override;

    bool open(OpenMode mode) override;
    void close() override;
    qint64 size() const override;
    bool isSequential() const override { return false; }
    bool atEnd() const override;
    bool seek(qint64 position) override;

    bool exists() const { return m_exists; }
    QString fileName(FileName kind) const;
    QDateTime fileTime() const { return m_time; }
    // Takes another entry name; never throws.
    void setFileName(const QString& fileName);

protected:
    qint64 readData(char* data, qint64 maximum) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool locate();
    QByteArray m_archive;
    QByteArray m_entry;
    QByteArray m_password;
    qint64 m_size = 0;
    QDateTime m_time;
    bool m_exists = false;
    QByteArray m_data;
};

class ZipStyle : public NemroStyle {
public:
    explicit ZipStyle(const QString& name);
    ~ZipStyle() override;
    static QStringList styleNames();
    static NemroStyle* create(const QString& name);

private:
    std::unique_ptr<ZipEngineHandler> m_handler;
};

}  // namespace Nemro::Style
