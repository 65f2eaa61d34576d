#include "data/chiavi_bolle.h"

#include "platform/core/beneath.h"
#include "platform/db/db_error.h"
#include "platform/db/statement.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

using vk::db::StoredValue;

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
    // The rows read: their terms as the engine holds them, one after the
    // other, and their keys.
    std::vector<StoredValue> valori;
    ChiaviBolle chiavi;

    void leggi(const Interrogazione& q) {
        const size_t termini = confronti.size();
        ScorriEstrazione(db, q, [&](const vk::db::Statement& st) {
            for (size_t i = 0; i < termini; ++i) {
                StoredValue v = st.stored(int(i));
                // Folded once here: each comparison then finds the bytes
                // alike as they are, with no letter to fold.
                if (confronti[i].senzaCaso && v.kind == StoredValue::Kind::Text)
                    for (char& c : v.bytes)
                        if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
                valori.push_back(std::move(v));
            }
            chiavi.push_back({int32_t(st.stored(posChiave).integer),
                              posArticolo >= 0 ? int32_t(st.stored(posArticolo).integer) : 0});
        });
    }
    // Whether the row at `a` comes before the one at `b` in the list.
    bool prima(uint32_t a, uint32_t b) const {
        const size_t termini = confronti.size();
        const StoredValue* x = &valori[a * termini];
        const StoredValue* y = &valori[b * termini];
        for (size_t i = 0; i < termini; ++i) {
            const int c = vk::db::compareStored(x[i], y[i], confronti[i].senzaCaso);
            if (c != 0) return confronti[i].discendente ? c > 0 : c < 0;
        }
        return false;
    }
    // The rows sorted, the first `tenere` of them kept (all with 0), with
    // their terms where `conValori` (more slices to merge with them).
    void riordina(size_t tenere, bool conValori) {
        std::vector<uint32_t> posti(chiavi.size());
        std::iota(posti.begin(), posti.end(), 0u);
        const auto minore = [&](uint32_t a, uint32_t b) { return prima(a, b); };
        if (tenere > 0 && tenere < posti.size()) {
            std::partial_sort(posti.begin(), posti.begin() + std::ptrdiff_t(tenere), posti.end(), minore);
            posti.resize(tenere);
        } else {
            std::sort(posti.begin(), posti.end(), minore);
        }
        ChiaviBolle ordinate;
        ordinate.reserve(posti.size());
        for (const uint32_t p : posti) ordinate.push_back(chiavi[p]);
        chiavi = std::move(ordinate);
        if (!conValori) {
            valori = {};
            return;
        }
        const size_t termini = confronti.size();
        std::vector<StoredValue> tenuti;
        tenuti.reserve(posti.size() * termini);
        for (const uint32_t p : posti)
            for (size_t i = 0; i < termini; ++i) tenuti.push_back(std::move(valori[p * termini + i]));
        valori = std::move(tenuti);
    }
    void ordina() {
        riordina(size_t(std::max(0, primi)), false);
        ordinato = true;
    }
    // The first rows alone kept: each slice's first rows merged with those
    // kept so far.
    int primi = 0;
    void tieniPrimi() {
        if (primi > 0 && chiavi.size() >= size_t(primi)) riordina(size_t(primi), true);
    }
    // The order key of the last row kept, once as many are kept as wanted
    // (only rows before it can be among the first): its values bound as
    // the engine holds them (a text folded from A to Z compares the same
    // where it is compared without regard to letter case).
    QVariantList ultimoTenuto() const {
        QVariantList k;
        if (primi <= 0 || chiavi.size() < size_t(primi)) return k;
        const size_t termini = confronti.size();
        for (size_t i = 0; i < termini; ++i) k << vk::db::boundStored(valori[(size_t(primi) - 1) * termini + i]);
        return k;
    }
};

OrdinaChiaviBolle::OrdinaChiaviBolle(const vk::db::Database& db, CriteriBolle criteri, bool aFette, int primi)
    : s_(std::make_unique<Stato>(db, std::move(criteri), aFette || primi > 0 || !db.onServer())) {
    s_->primi = std::max(0, primi);
}

OrdinaChiaviBolle::~OrdinaChiaviBolle() = default;

bool OrdinaChiaviBolle::passo() {
    Stato& s = *s_;
    if (s.letto) return true;
    if (!s.aFette) {
        s.leggi(OrdineRigheBolle(s.criteri, nullptr, s.db.onServer()));
        s.letto = true;
        return true;
    }
    if (!s.fette) {
        // The first rows of a descending order from the last places on:
        // the values that grow with the declarations' places (dates,
        // numbers, the outcomes' codes as they come) put those rows in the
        // last slices, and once they are kept every other slice's rows are
        // passed over by that bound.
        s.fette.emplace(s.db, s.primi > 0 && !s.confronti.empty() && s.confronti.front().discendente);
        s.letto = s.fette->finite();
        return s.letto;
    }
    QElapsedTimer orologio;
    orologio.start();
    // A slice cut halfway leaves nothing of it: what it read is dropped
    // with the error, and the slice read again.
    const size_t valori = s.valori.size(), chiavi = s.chiavi.size();
    try {
        s.leggi(s.primi > 0 ? PrimeRigheBolle(s.criteri, s.fette->fetta(), s.primi, s.ultimoTenuto(), s.db.onServer())
                            : OrdineRigheBolle(s.criteri, &s.fette->fetta(), s.db.onServer()));
    } catch (...) {
        s.valori.resize(valori);
        s.chiavi.resize(chiavi);
        throw;
    }
    s.fette->letta(double(orologio.nsecsElapsed()) / 1e6);
    s.tieniPrimi();
    s.letto = s.fette->finite();
    return s.letto;
}

void OrdinaChiaviBolle::ordina() {
    // In memory, holding no file: beneath the window's thread.
    if (s_->letto && !s_->ordinato) vk::runBeneath([this] { s_->ordina(); });
}

bool OrdinaChiaviBolle::stretta() { return s_->fette && s_->fette->stretta(); }

ChiaviBolle OrdinaChiaviBolle::chiavi() { return std::move(s_->chiavi); }

ChiaviBolle LeggiChiaviBolle(const vk::db::Database& db, const CriteriBolle& criteri, const vk::StopSignal* fermo) {
    OrdinaChiaviBolle ordina(db, criteri, false);
    for (;;) {
        avanti(fermo);
        if (PassoAParte([&] { return ordina.passo(); }, [&] { return ordina.stretta(); }, fermo)) break;
    }
    ordina.ordina();
    return ordina.chiavi();
}

ChiaviBolle PrimeChiaviBolle(const vk::db::Database& db, const CriteriBolle& criteri, int quante, const vk::StopSignal* fermo) {
    OrdinaChiaviBolle ordina(db, criteri, true, std::max(1, quante));
    for (;;) {
        avanti(fermo);
        if (PassoAParte([&] { return ordina.passo(); }, [&] { return ordina.stretta(); }, fermo)) break;
    }
    ordina.ordina();
    return ordina.chiavi();
}
