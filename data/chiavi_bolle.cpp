#include "data/chiavi_bolle.h"

#include "platform/db/db_error.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// One value of an order key, as the engines order them: a missing value
// before any number, a number before any text.
struct Valore {
    enum Tipo : uint8_t { Nullo, Numero, Testo };
    Tipo tipo = Nullo;
    double numero = 0;
    QByteArray testo;  // UTF-8, folded from A to Z when compared so
};

Valore valore(const QVariant& v, bool senzaCaso) {
    Valore x;
    if (v.isNull() || !v.isValid()) return x;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        x.tipo = Valore::Testo;
        x.testo = v.toString().toUtf8();
        if (senzaCaso)
            for (char& c : x.testo)
                if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
        return x;
    }
    x.tipo = Valore::Numero;
    x.numero = v.toDouble();
    return x;
}

int confronta(const Valore& a, const Valore& b) {
    if (a.tipo != b.tipo) return a.tipo < b.tipo ? -1 : 1;
    switch (a.tipo) {
    case Valore::Nullo: return 0;
    case Valore::Numero: return a.numero < b.numero ? -1 : b.numero < a.numero ? 1 : 0;
    case Valore::Testo: {
        // By bytes, which in UTF-8 is by code point, then the shorter first.
        const qsizetype n = std::min(a.testo.size(), b.testo.size());
        if (const int c = n > 0 ? std::memcmp(a.testo.constData(), b.testo.constData(), size_t(n)) : 0) return c < 0 ? -1 : 1;
        return a.testo.size() < b.testo.size() ? -1 : b.testo.size() < a.testo.size() ? 1 : 0;
    }
    }
    return 0;
}

void avanti(const vk::StopSignal* fermo) {
    if (fermo && fermo->stopped()) throw vk::db::DbError(vk::db::errInterrupted, QStringLiteral("interrupted"));
}

}  // namespace

struct OrdinaChiaviBolle::Stato {
    Stato(const vk::db::Database& d, CriteriBolle c, bool f)
        : db(d), criteri(std::move(c)), aFette(f), confronti(ConfrontiOrdineBolle(criteri)) {
        const QStringList colonne = ColonneOrdineBolle(criteri);
        posChiave = int(colonne.indexOf(QStringLiteral("BolKey")));
        posArticolo = criteri.dettaglioArticoli ? int(colonne.indexOf(QStringLiteral("Bol32Articolo"))) : -1;
    }
    const vk::db::Database& db;
    CriteriBolle criteri;
    bool aFette;
    std::vector<ConfrontoOrdine> confronti;
    int posChiave = 0, posArticolo = -1;
    std::optional<FetteBolle> fette;
    bool letto = false, ordinato = false;
    // The rows read: their terms, one after the other, and their keys.
    std::vector<Valore> valori;
    ChiaviBolle chiavi;

    void leggi(const Interrogazione& q) {
        auto rs = ApriEstrazione(db, q);
        const size_t termini = confronti.size();
        for (std::vector<QVariant>& riga : rs->takeRows()) {
            if (riga.size() < termini) continue;
            for (size_t i = 0; i < termini; ++i) valori.push_back(valore(riga[i], confronti[i].senzaCaso));
            chiavi.push_back({int32_t(riga[size_t(posChiave)].toLongLong()),
                              posArticolo >= 0 ? int32_t(riga[size_t(posArticolo)].toLongLong()) : 0});
        }
    }
    void ordina() {
        const size_t termini = confronti.size();
        std::vector<uint32_t> posti(chiavi.size());
        std::iota(posti.begin(), posti.end(), 0u);
        std::sort(posti.begin(), posti.end(), [&](uint32_t a, uint32_t b) {
            const Valore* x = &valori[a * termini];
            const Valore* y = &valori[b * termini];
            for (size_t i = 0; i < termini; ++i) {
                const int c = confronta(x[i], y[i]);
                if (c != 0) return confronti[i].discendente ? c > 0 : c < 0;
            }
            return false;
        });
        ChiaviBolle ordinate;
        ordinate.reserve(posti.size());
        for (const uint32_t p : posti) ordinate.push_back(chiavi[p]);
        chiavi = std::move(ordinate);
        valori = {};
        ordinato = true;
    }
};

OrdinaChiaviBolle::OrdinaChiaviBolle(const vk::db::Database& db, CriteriBolle criteri, bool aFette)
    : s_(std::make_unique<Stato>(db, std::move(criteri), aFette || !db.onServer())) {}

OrdinaChiaviBolle::~OrdinaChiaviBolle() = default;

bool OrdinaChiaviBolle::passo() {
    Stato& s = *s_;
    if (s.letto) return true;
    if (!s.aFette) {
        s.leggi(OrdineRigheBolle(s.criteri));
        s.letto = true;
        return true;
    }
    if (!s.fette) {
        s.fette.emplace(s.db);
        s.letto = s.fette->finite();
        return s.letto;
    }
    QElapsedTimer orologio;
    orologio.start();
    // A slice cut halfway leaves nothing of it: what it read is dropped
    // with the error, and the slice read again.
    const size_t valori = s.valori.size(), chiavi = s.chiavi.size();
    try {
        s.leggi(OrdineRigheBolle(s.criteri, &s.fette->fetta()));
    } catch (...) {
        s.valori.resize(valori);
        s.chiavi.resize(chiavi);
        throw;
    }
    s.fette->letta(double(orologio.nsecsElapsed()) / 1e6);
    s.letto = s.fette->finite();
    return s.letto;
}

void OrdinaChiaviBolle::ordina() {
    if (s_->letto && !s_->ordinato) s_->ordina();
}

bool OrdinaChiaviBolle::stretta() { return s_->fette && s_->fette->stretta(); }

ChiaviBolle OrdinaChiaviBolle::chiavi() { return std::move(s_->chiavi); }

ChiaviBolle LeggiChiaviBolle(const vk::db::Database& db, const CriteriBolle& criteri, const vk::StopSignal* fermo) {
    OrdinaChiaviBolle ordina(db, criteri, false);
    for (;;) {
        avanti(fermo);
        if (ordina.passo()) break;
    }
    ordina.ordina();
    return ordina.chiavi();
}
