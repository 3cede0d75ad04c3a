#pragma once
// The player's switches and values kept in the settings file that no component of the window
// holds itself. One value: the window owns it, reads it from the file at start-up and writes it
// back at closing; objects outside the window are given a reference to it. User-interface
// thread only (a worker that needs a switch is handed a copy).

struct Settings {
    bool NuncaMudarDeMusica = false;  // a track that does not open stays the playing one
    bool Aleatorio = false;
    bool RepetirTudo = true;
    bool RepetirSelecionada = false;
    bool IgnorarURLs = true;     // playing the list passes over addresses
    bool SegundoAtual = true;    // the clock shows the time played, not the time left
    bool NuncaPararGrava = true;  // a recording goes on across a dropped connection
    bool MonitorarPastas = true;
    bool SairAoFechar = false;   // closing the window ends the program instead of hiding it
    int ModoJanela = 0;          // 0 normal, 1 compact
    int ValorEq1 = 15;
    int ValorEq2 = 15;
    int ValorEq3 = 15;
    int ValorEq4 = 20;

    bool operator==(const Settings&) const = default;
};
