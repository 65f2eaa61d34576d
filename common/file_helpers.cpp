/*
 * Opens files under numbers and keeps them in one table in the shared state, turns system failures
 * into classic error numbers, and turns those numbers into the text and buttons of a box. An open
 * passes the mode check, the number checks and the system call, and enters the table once a QFile
 * holds the descriptor; finding and closing a file work on that same table. The path helpers leave
 * it untouched.
 */
#include "common/file_helpers.h"

#include "common/fixed_width.h"
#include "common/stato.h"
#include "platform/core/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int16_t kUltimoNumero = 511;

std::map<int16_t, stato::Archivi::ArchivioNumerato>& Archivi() { return stato::archivi.ArchiviNumerati; }

// The volume a path lives on, which the device messages name: a drive
// ("C:") when the path has one, else the mount point of its nearest existing
// folder.
QString Unita(const QString& percorso) {
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(percorso).hasMatch()) return percorso.left(2);
    QFileInfo info(percorso);
    QDir cartella = info.isDir() ? QDir(info.absoluteFilePath()) : info.absoluteDir();
    while (!cartella.exists() && !cartella.isRoot()) {
        if (!cartella.cdUp()) break;
    }
    const QStorageInfo volume(cartella.absolutePath());
    return volume.isValid() ? volume.rootPath() : percorso.left(2);
}

// The classic run-time error number of a failed open or look-up.
int16_t ErroreDaErrno(int codice, const QString& percorso) {
    switch (codice) {
    case ENOENT: {
        // A missing folder on the way is "path not found", a missing file "file not found".
        const QFileInfo info(percorso);
        // With /a present and /a/b absent, /a/x.txt gives 53 and /a/b/x.txt gives 76.
        return QDir(info.absolutePath()).exists() ? 53 : 76;
    }
    case ENOTDIR: return 76;
    case ENAMETOOLONG:
    case EINVAL: return 52;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP: return 75;
    case ENOSPC:
    case EDQUOT: return 61;
    case EIO: return 57;
    case ENOMEDIUM: return 71;
    case ENODEV:
    case ENXIO: return 68;
    case EMFILE:
    case ENFILE: return 67;
    case ETXTBSY:
    case EBUSY: return 70;
    default: return 75;
    }
}

// Opens under a free number; 0 or the error number.
int16_t Apri(const QString& percorso, int16_t numero, int16_t modo, int16_t lunghezzaRecord) {
    if (numero < 1 || numero > kUltimoNumero) return 52;
    if (Archivi().count(numero)) return 55;
    int flags = O_CLOEXEC;
    QIODevice::OpenMode qmode;
    switch (modo) {
    case 1: flags |= O_WRONLY | O_CREAT | O_TRUNC; qmode = QIODevice::WriteOnly; break;
    case 2: flags |= O_RDONLY; qmode = QIODevice::ReadOnly; break;
    case 3: flags |= O_WRONLY | O_CREAT | O_APPEND; qmode = QIODevice::WriteOnly | QIODevice::Append; break;
    default: flags |= O_RDWR | O_CREAT; qmode = QIODevice::ReadWrite; break;
    }
    const QByteArray nome = QFile::encodeName(percorso);
    // Opened through the system call so that errno tells the cause to ErroreDaErrno; the umask
    // narrows the 0666 of a created file.
    int fd = ::open(nome.constData(), flags, 0666);
    if (fd < 0 && errno == EACCES && (modo == 4 || modo == 5)) {
        // Random and binary files without an access clause fall back to reading.
        fd = ::open(nome.constData(), O_CLOEXEC | O_RDONLY);
        qmode = QIODevice::ReadOnly;
    }
    if (fd < 0) return ErroreDaErrno(errno, percorso);
    struct stat st {};
    // A folder can be opened for reading without error, so the descriptor itself is examined and a
    // folder refused with 75.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return 75;
    }
    auto file = std::make_unique<QFile>();
    // AutoCloseHandle makes the QFile close the descriptor along with itself; without it, dropping
    // the table entry would leave the descriptor open.
    if (!file->open(fd, qmode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return 75;
    }
    Archivi()[numero] = stato::Archivi::ArchivioNumerato{std::move(file), lunghezzaRecord};
    return 0;
}

}  // namespace

Avviso AvvisoErroreArchivio(int16_t numeroErrore, const QString& percorso) {
    const QString tre = QStringLiteral("   ");
    QString testo;
    int pulsanti = vk::vbOKOnly;
    switch (numeroErrore) {
    case 52:
    case 64: testo = QStringLiteral("Il nome dell'archivio non è corretto."); break;
    case 54: testo = QStringLiteral("L'archivio non si può aprire per quel tipo di accesso."); break;
    case 55:
        testo = QStringLiteral("L'archivio è già aperto.");
        pulsanti = vk::vbRetryCancel;
        break;
    case 57:
        testo = QStringLiteral("Errore di I/O sul DEVICE del file") + tre + Unita(percorso);
        pulsanti = vk::vbRetryCancel;
        break;
    case 61:
        testo = QStringLiteral("Non c'è più spazio sul disco") + tre + Unita(percorso);
        pulsanti = vk::vbRetryCancel;
        break;
    case 62:
        testo = QStringLiteral("L'archivio ha un fine-file non standard,\no è stata fatta una lettura oltre la fine.");
        break;
    case 68: testo = QStringLiteral("Questo device non e' utilizzabile") + tre + Unita(percorso); break;
    case 71:
        testo = QStringLiteral("Il disco non è pronto") + tre + Unita(percorso);
        pulsanti = vk::vbRetryCancel;
        break;
    case 75: testo = QStringLiteral("Errore di accesso al percorso/file"); break;
    case 76:
        testo = QStringLiteral("Questo percorso non esiste.");
        pulsanti = vk::vbRetryCancel;
        break;
    default: return {};
    }
    return {testo, pulsanti | vk::vbExclamation, QStringLiteral("Errori su  ") + percorso};
}

bool NomeArchivioValido(const QString& percorso) {
    // Separators, colons and quotation marks pass, so whole paths can be tested.
    // ApriArchivioNumerato does not call this check.
    static const QRegularExpression vietati(QStringLiteral("[;<=>?\\[\\]*]"));
    return !percorso.isEmpty() && !percorso.contains(vietati);
}

int16_t ApriArchivioNumerato(const QString& percorso, int16_t numero, int16_t modo, int16_t lunghezzaRecord) {
    // The mode is judged before the number: mode 6 under number 600 gives 54, not 52. This also
    // leaves just modes 4 and 5 for the default case in Apri.
    if (modo < 1 || modo > 5) return 54;
    return Apri(percorso, numero, modo, lunghezzaRecord);
}

QFile* ArchivioAperto(int16_t numero) {
    const auto it = Archivi().find(numero);
    return it == Archivi().end() ? nullptr : it->second.file.get();
}

// Erasing the entry destroys its QFile, which closes the file, so a pointer obtained from
// ArchivioAperto must not be used afterwards. An unknown number changes nothing.
void ChiudiArchivio(int16_t numero) { Archivi().erase(numero); }

// Takes the lowest gap: with 1, 2 and 4 in use it returns 3, and 0 when all 511 are taken. The
// number is not reserved, so a second call before an open returns it again.
int16_t ArchivioLibero() {
    for (int16_t n = 1; n <= kUltimoNumero; ++n) {
        if (!Archivi().count(n)) return n;
    }
    return 0;
}

int16_t LunghezzaRecordArchivio(int16_t numero) {
    const auto it = Archivi().find(numero);
    return it == Archivi().end() ? 0 : it->second.lunghezzaRecord;
}

QString SenzaVirgolette(const QString& percorso) {
    // The search skips index 0, where the opening mark is expected. For "ab"c the next mark is at
    // 3, so ab and c are joined to abc.
    const qsizetype virgolette = percorso.indexOf(QLatin1Char('"'), 1);
    if (virgolette < 1) return percorso;
    return percorso.mid(1, virgolette - 1) + percorso.mid(virgolette + 1);
}

bool CercaArchivio(const QString& percorso, int16_t attributi, int16_t& errore) {
    errore = 0;
    if (TogliSpazi(percorso).isEmpty()) return false;
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder and a link without a
    // target as not found.
    if (::stat(QFile::encodeName(percorso).constData(), &st) == 0)
        return !S_ISDIR(st.st_mode) || (attributi & kAttributoCartella) != 0;
    // Copied at once, since later library calls may overwrite errno.
    const int codice = errno;
    // Nothing there, or nothing this user may see: simply not found.
    if (codice != ENOENT && codice != ENOTDIR && codice != EACCES) errore = ErroreDaErrno(codice, percorso);
    return false;
}

QString CartellaWindows() { return vk::withTrailingSlash(vk::windowsFolder()); }

QString PrefissoNomeFile(const QString& percorso) {
    // Without a separator both searches give -1, so mid starts at 0. For C:\dati\fattura.txt the
    // last one is at 7 and the result is fat; a path ending in a separator gives the empty text.
    const qsizetype ultimo = std::max(percorso.lastIndexOf(QLatin1Char('/')), percorso.lastIndexOf(QLatin1Char('\\')));
    return percorso.mid(ultimo + 1).left(3);
}
