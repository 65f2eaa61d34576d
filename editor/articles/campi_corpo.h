#pragma once
// The article form's fields by name; the number is the field's index in the
// form's control array (and so the code of its own error). Box 47's ten tax
// rows repeat the five fields of the first one, five numbers apart.
struct CampoCorpo {
    enum : int {
        Articolo = 0,                                   // box 32
        Taric8, Taric2, Addizionale1, Addizionale2,     // 1 to 4: box 33
        Descrizione1, Descrizione2, Descrizione3, Descrizione4,
        Descrizione5, Descrizione6, Descrizione7, Descrizione8,  // 5 to 12: box 31, the second the packages line
        Menzione1, Menzione2, Menzione3, Menzione4, Menzione5,   // 13 to 17: box 44
        PaeseOrigine, ProvinciaOrigine,                 // 18, 19: box 34
        MassaLorda,                                     // 20: box 35
        Preferenze,                                     // 21: box 36
        Regime, RegimePrecedente, RegimeSpeciale,       // 22 to 24: box 37
        MassaNetta,                                     // 25: box 38
        Contingenti,                                    // 26: box 39
        PrecedenteAllibramento, RiferimentoRegime,      // 27, 28: box 40, edited in its pop-up
        SecondaUnita,                                   // 29: box 41
        MenzioniSpeciali,                               // 30: the MS code
        MonetaFattura, ImportoFattura,                  // 31, 32: box 42
        MonetaNoloExtraUe, ImportoNoloExtraUe,          // 33 to 44: the value build-up
        MonetaNoloNazionale, ImportoNoloNazionale,
        MonetaNoloUe, ImportoNoloUe,
        MonetaAggiunte, ImportoAggiunte,
        MonetaDetrazioni, ImportoDetrazioni,
        MonetaRappresentanze, ImportoRappresentanze,
        Tributo, Imponibile, Aliquota, ImportoTributo, Pagamento,  // 45 to 49: the first tax row of box 47
        UltimoCampo = Pagamento + 5 * 9,                // 94: the last row's payment mode
        RigaColli = Descrizione2,                       // box 31's packages line
    };
    static constexpr int kCampiRiga = 5;
    static constexpr int kRighe = 10;
    static constexpr int kGruppiValore = 7;
    static constexpr int kRigheDescrizione = 13;  // box 31's eight lines and box 44's five

    // A field of the first tax row (Tributo .. Pagamento) in row `riga` (0 to 9).
    static constexpr int inRiga(int campo, int riga) { return campo + kCampiRiga * riga; }
    // The tax row (0 to 9) of a field of box 47.
    static constexpr int rigaDi(int campo) { return (campo - Tributo) / kCampiRiga; }
    static constexpr bool diTributo(int campo) { return campo >= Tributo && campo <= UltimoCampo; }
    // The field of a tax row that stands where `primo` stands in the first row.
    static constexpr bool come(int campo, int primo) {
        return diTributo(campo) && (campo - Tributo) % kCampiRiga == primo - Tributo;
    }
    // Currency and amount of a value group (0 the invoice, then the build-up).
    static constexpr int moneta(int gruppo) { return MonetaFattura + 2 * gruppo; }
    static constexpr int importo(int gruppo) { return ImportoFattura + 2 * gruppo; }
    // The value group of a currency or an amount.
    static constexpr int gruppoDi(int campo) { return (campo - MonetaFattura) / 2; }
    // A field of the value groups, and among them a currency.
    static constexpr bool diValore(int campo) { return campo >= MonetaFattura && campo <= ImportoRappresentanze; }
    static constexpr bool diMoneta(int campo) { return diValore(campo) && (campo - MonetaFattura) % 2 == 0; }
    static constexpr bool descrizione(int campo) { return campo >= Descrizione1 && campo <= Menzione5; }
};
static_assert(CampoCorpo::PaeseOrigine == 18 && CampoCorpo::MonetaFattura == 31 && CampoCorpo::Tributo == 45 &&
              CampoCorpo::UltimoCampo == 94);
static_assert(CampoCorpo::come(CampoCorpo::inRiga(CampoCorpo::Pagamento, 3), CampoCorpo::Pagamento) &&
              !CampoCorpo::come(CampoCorpo::Pagamento, CampoCorpo::Tributo));
