#pragma once
// The header form's entry fields (1 to 89) as its computations and checks see
// them: a text per field number, whether the field is shown and can take
// the focus. The screen gives its controls behind this; the computations
// and the tests use the plain set of texts below.
#include <QString>
#include <array>

// The header form's fields by name; the number is the field's index in the
// form's control array (and so the code of its own error).
struct CampoTestata {
    enum : int {
        Segnaposto = 0,
        SpeditorePiva, Speditore1, Speditore2, Speditore3, Speditore4, Speditore5,                    // box 2
        DestinatarioPiva, Destinatario1, Destinatario2, Destinatario3, Destinatario4, Destinatario5,  // box 8
        DichiarantePiva, Dichiarante1, Dichiarante2, Dichiarante3,                                    // box 14
        MezzoPartenza, NazioneMezzoPartenza,   // 17, 18: box 18
        Contenitori,                           // 19: box 19
        MezzoFrontiera, NazioneMezzoFrontiera, // 20, 21: box 21
        ModoFrontiera, ModoInterno,            // 22, 23: boxes 25, 26
        LuogoCarico, LuogoCaricoCodice,        // 24, 25: box 27
        UfficioUscita,                         // 26: box 29
        Localizzazione,                        // 27: box 30
        SezioneDoganale, DescrizioneA1, DescrizioneA2, DescrizioneA3, DescrizioneA4,  // 28 to 32: box A
        Formulario, Dichiarazione, Transito,   // 33 to 35: box 1
        Formulari1, Formulari2,                // 36, 37: box 3
        Distinte, Articoli, TotaleColli,       // 38 to 40: boxes 4 to 6
        Riferimento,                           // 41: box 7
        Riquadro9Riga2, Riquadro9Riga3, Riquadro9Riga4,  // 42 to 44
        PaesePrimaDestinazione, PaeseTransazione,        // 45, 46: boxes 10, 11
        ElementiValore, PAC,                             // 47, 48: boxes 12, 13
        PaeseSpedizione, CodicePaeseSpedizione, ProvinciaSpedizione,          // 49 to 51: box 15
        CodicePaeseDestinazione, ProvinciaDestinazione,                       // 52, 53: box 17 a, b
        PaeseOrigine, PaeseDestinazione,                                      // 54, 55: boxes 16, 17
        ResaCodice, ResaLuogo, ResaStato,                                     // 56 to 58: box 20
        MonetaFatturato, ImportoFatturato, Cambio, NaturaTransazione,         // 59 to 62: boxes 22 to 24
        Riquadro28Riga1, Riquadro28Riga2, Riquadro28Riga3,                    // 63 to 65
        ContoDebito,                                                          // 66: box 48
        TipoOperazione, Deposito, ScadenzaGiorno, ScadenzaMese, ScadenzaAnno, // 67 to 71: box 49
        MagazzinoGiorno, MagazzinoMese, MagazzinoAnno,                        // 72 to 74
        MassaLorda, MassaNetta, AeroportoPartenza, AeroportoDestinazione, PercentualeNolo,  // 75 to 79: the freight strip
        MonetaNoloTotale, ImportoNoloTotale, MonetaNoloExtraUe, ImportoNoloExtraUe,
        MonetaNoloNazionale, ImportoNoloNazionale, MonetaNoloUe, ImportoNoloUe,             // 80 to 87
        Esenzione407, Nostre,                                                 // 88, 89
    };
};
static_assert(CampoTestata::Riferimento == 41 && CampoTestata::ContoDebito == 66 && CampoTestata::Nostre == 89);

class CampiTestata {
public:
    static constexpr int kUltimoCampo = 89;
    virtual ~CampiTestata() = default;
    virtual QString testo(int campo) const = 0;
    // The field cuts the text at its width.
    virtual void imposta(int campo, const QString& testo) = 0;
    virtual bool visibile(int campo) const = 0;
    virtual void mostra(int campo, bool visibile) = 0;
    // Enabled and visible: the field can take the focus.
    virtual bool attivo(int campo) const { return visibile(campo); }
};

// Texts in memory, each cut at its width when one is given (0: no limit).
class CampiInMemoria : public CampiTestata {
public:
    QString testo(int campo) const override;
    void imposta(int campo, const QString& testo) override;
    bool visibile(int campo) const override;
    void mostra(int campo, bool visibile) override;
    bool attivo(int campo) const override;
    void larghezza(int campo, int caratteri);
    void abilita(int campo, bool abilitato);

private:
    static bool valido(int campo) { return campo >= 1 && campo <= kUltimoCampo; }
    std::array<QString, kUltimoCampo + 1> testi_{};
    std::array<int, kUltimoCampo + 1> larghezze_{};
    std::array<bool, kUltimoCampo + 1> nascosti_{};
    std::array<bool, kUltimoCampo + 1> disabilitati_{};
};

// The field that gets the focus from `campo` on: the field itself when it can
// take the focus, else the next one that can (89 is followed by 1). One round
// at most: 0 when no field can take it. A number outside 1 to 89 is returned
// as it is.
int PrimoCampoAttivo(const CampiTestata& campi, int campo);
