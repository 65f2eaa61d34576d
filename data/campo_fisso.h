#pragma once
// A fixed-width text field of the in-memory records: whatever is put into it
// is cut at the width or filled with blanks (TestoFisso), so the records
// always hold their texts at full width, as the printed forms and the saves
// expect. A new or cleared field is all blanks.
#include "common/fixed_width.h"

#include <QString>

template <int N>
class CampoFisso {
public:
    static constexpr int larghezza = N;

    CampoFisso() : testo_(spazi()) {}
    CampoFisso(const QString& testo) : testo_(riempito(testo)) {}  // NOLINT: assigned like a text
    CampoFisso(const char* testo) : CampoFisso(QString::fromUtf8(testo)) {}  // NOLINT

    CampoFisso& operator=(const QString& testo) {
        testo_ = riempito(testo);
        return *this;
    }
    CampoFisso& operator=(const char* testo) { return *this = QString::fromUtf8(testo); }

    // All blanks.
    void azzera() { testo_ = spazi(); }

    const QString& testo() const { return testo_; }
    operator const QString&() const { return testo_; }  // NOLINT: read like a text
    QString trimmed() const { return testo_.trimmed(); }
    bool vuoto() const { return SoloSpazi(testo_); }

    friend bool operator==(const CampoFisso& a, const QString& b) { return a.testo_ == b; }
    friend bool operator==(const QString& a, const CampoFisso& b) { return a == b.testo_; }
    friend bool operator==(const CampoFisso& a, const CampoFisso& b) { return a.testo_ == b.testo_; }

private:
    // The blanks of this width, made once and shared by every cleared field:
    // records are cleared and made far more often than their fields written.
    static const QString& spazi() {
        static const QString blanks(N, QLatin1Char(' '));
        return blanks;
    }
    // An empty text (a cleared column as stored) shares the blanks too.
    static QString riempito(const QString& testo) { return testo.isEmpty() ? spazi() : TestoFisso(testo, N); }

    QString testo_;
};
