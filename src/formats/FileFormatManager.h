// The registry of file formats: owns one object of every format the build switches admit,
// finds the format of a file extension for an action, builds the save options of an image and
// runs the save, through a temporary file that replaces the target only after a complete write.
#pragma once

#include <vector>

#include <QObject>
#include <QString>

#include "formats/FileFormatBase.h"

namespace Nemro::Document::FileFormat {

// Build switches of the format groups.
constexpr bool enabledNemro() { return false; }
constexpr bool enabledPSD() { return false; }
constexpr bool enabledRAW() { return false; }
constexpr bool enabledImages() { return true; }
constexpr bool enabledHDR() { return false; }

class FileFormatManager : public QObject {
    Q_OBJECT
public:
    struct CodecInfo {
        QString extension;
        FileFormatBase* format;
    };
    // 1 is saving; any other value makes every registered extension a candidate.
    enum eAction : int32_t { ActionLoad = 0, ActionSave = 1 };

    // The groups of the build switches.
    explicit FileFormatManager(QObject* parent = nullptr);
    // The chosen groups (the file tool takes every group, switched off or not).
    FileFormatManager(bool nemro, bool psd, bool raw, bool images, bool hdr, QObject* parent = nullptr);
    // Exactly these formats, owned from now on, in this order.
    FileFormatManager(std::vector<FileFormatBase*> formats, QObject* parent);
    ~FileFormatManager() override;

    void SetSilentMode(bool silent) { m_silent = silent; }
    bool SilentMode() const { return m_silent; }

    // The format serving `extension` (no leading dot, any case). For saving only formats that
    // save images whose larger side is `size`; `exact` forbids falling back to the first
    // candidate. A match moves to the front of both tables.
    FileFormatBase* GetCodec(const QString& extension, eAction action, unsigned int size, bool exact) const;
    // Options for saving the plane: a silent registry builds them without an option page.
    SaveOptionsPtr GetSaveOptions(QIODevice* device, const QString& extension, const DS::PixelPlane& plane,
                                  const shared_ptr<MetaData>& metadata);
    // Writes through the options' device, or into a new hidden file of the target's folder
    // renamed over fileName once complete. A fileName that is a symbolic link saves to the file
    // the link leads to, and the link stays. A failed write tells the system's reason too.
    bool Save(const SaveOptionsPtr& options, DS::ProgressData* progress) const;
    // Removes the hidden files that saves of this process are writing: for a program that ends
    // on a signal while it saves (callable from any thread, not from a signal handler).
    static void RemoveFilesBeingWritten();
    // Shows the last error (not when silent, not from another thread than the registry's).
    void ShowSaveError() const;

    const std::vector<FileFormatBase*>& Formats() const { return m_formats; }
    const std::vector<CodecInfo>& Codecs() const { return m_codecs; }
    const QString& LastError() const { return m_lastError; }
    // What the last Save left out or changed on the way into the file: the format's warnings and
    // those its save options gave (a compression the image cannot have).
    const QStringList& Warnings() const { return m_warnings; }
    const QString& LastSavedName() const { return m_lastSaved; }

signals:
    void ShowWarning(const QString& title, const QString& text) const;

private:
    void Init(bool nemro, bool psd, bool raw, bool images, bool hdr);
    void BuildCodecTable();
    void ConnectWarning();

    bool m_silent = false;
    mutable std::vector<FileFormatBase*> m_formats;
    mutable std::vector<CodecInfo> m_codecs;
    mutable QString m_lastSaved;
    mutable QString m_lastError;
    mutable QStringList m_warnings;
};

// The extensions a filter text names: the text between the first "(" and the ")" after it,
// each "*.ext" up to the next blank.
std::vector<QString> FilterExtensions(const QByteArray& filter);

}  // namespace Nemro::Document::FileFormat
