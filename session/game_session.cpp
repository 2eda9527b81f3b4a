#include "session/game_session.h"

#include "engine/replay.h"
#include "platform/platform.h"
#include "recognition/mask_files.h"
#include "recognition/recognition_settings.h"
#include "settings/search_config.h"

#include <algorithm>

TGameSession::TGameSession(const std::string& DataDir,
                           const TzbxGraphics::TLoadErrorHandler& OnLoadError,
                           std::unique_ptr<TScreenGrabber> Grabber)
    : TGameSession(DataPaths(DataDir), OnLoadError, std::move(Grabber)) {}

TGameSession::TGameSession(const TDataPaths& Paths,
                           const TzbxGraphics::TLoadErrorHandler& OnLoadError,
                           std::unique_ptr<TScreenGrabber> Grabber)
    : FPaths(Paths) {
    // The board starts empty; the pictures report a failed load once, and
    // the game goes on without them.
    FGraphics = std::make_unique<TzbxGraphics>(FPaths, OnLoadError);
    FOptions = std::make_unique<TzbxOptions>(FPaths);
    FGraphics->FOptions = FOptions.get();
    FRecognition = std::make_unique<TzbxRecognition>();
    // Every change a setter tells of reaches the tree's settings.
    FOptions->Listener.Changed = [this] { SettingsChanged(); };
    MakeController(Grabber ? std::move(Grabber) : CreateScreenGrabber());

    TGameWatch::THooks watch;
    watch.Area = [this] {
        const TBoardArea area = FCapture->CaptureArea();
        if (!area.AtOurScale()) {
            const QRect rect = area.Rect();
            return TRect32{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
        }
        // In 64 bits: the square may reach past the largest coordinate.
        const auto end = [](double From) {
            return int32_t(std::min<int64_t>(int64_t(From) + RecogAreaSize, INT32_MAX));
        };
        return TRect32{int32_t(area.X), int32_t(area.Y), end(area.X), end(area.Y)};
    };
    watch.RestCheckMs = [this] { return FOptions->RestCheckMs; };
    watch.RestLimitMs = [this] { return FOptions->RestLimitMs; };
    watch.Busy = [this] { return FListener->WatchBusy(); };
    watch.Capture = [this] { return WatchCapture(); };
    watch.Started = [this] {
        // The user chose the screen once: a later run must not ask again,
        // saved or not. A file that cannot be written asks again next time.
        const std::string token = FWatch->RestoreToken();
        std::string error;
        if (token != FOptions->CastToken) FOptions->SaveCastToken(token, error);
    };
    watch.Stopped = [this](const QString& Why) { FListener->WatchStopped(Why); };
    watch.LeftOut = [this] { return FListener->WatchLeftOut(); };
    watch.Moved = [this] { FListener->GameBoardChanged(); };
    FWatch = std::make_unique<TGameWatch>(std::move(watch));
}

TGameSession::~TGameSession() {
    // The watcher's hooks reach into the capture road.
    FWatch.reset();
}

void TGameSession::MakeController(std::unique_ptr<TScreenGrabber> Grabber) {
    FCapture.reset();
    FCapture = std::make_unique<TCaptureController>(FTable, FTree, *FOptions, *FRecognition,
                                                    std::move(Grabber));
    TSearchRunner& search = FCapture->Search();
    search.OnProgress = [this](const TSearchRunner::TProgress& P) { FListener->SearchProgress(P); };
    search.OnFinished = [this](const TSearchOutcome& O) { FListener->SearchFinished(O); };
    FCapture->OnDesktopWait = [this](bool Waiting) { FListener->DesktopWait(Waiting); };
}

std::vector<TLoadProblem> TGameSession::LoadProblems() const {
    std::vector<TLoadProblem> problems = FGraphics->LoadProblems;
    problems.insert(problems.end(), FOptions->LoadProblems.begin(), FOptions->LoadProblems.end());
    return problems;
}

void TGameSession::LoadSettings() {
    FOptions->Load();
    ConfigureRecognition(*FRecognition, *FOptions, *FGraphics);
    SettingsChanged();
}

void TGameSession::SettingsChanged() {
    // The shown tree keeps them across the searches it adopts, for the
    // levels an expansion searches later, as they are at that time.
    FTree.SetConfig(MakeSearchConfig(*FOptions));
}

void TGameSession::StartWatch(std::unique_ptr<TScreenWatch> Watch) {
    FWatch->Start(Watch ? std::move(Watch) : CreateScreenWatch(FOptions->CastToken));
}

void TGameSession::StopWatch() {
    FWatch->Stop();
}

TWatchSight TGameSession::WatchCapture() {
    // The watch's own pictures serve the capture it asks for where they cost
    // less than a grab.
    FCapture->ReadThrough(FWatch->CaptureSource());
    struct TReadThroughEnd {
        TCaptureController& Capture;
        ~TReadThroughEnd() { Capture.ReadThrough(nullptr); }
    } readThroughEnd{*FCapture};
    std::optional<TCaptureReport> shown = FListener->WatchCapture(true);
    if (!shown) {
        shown = Capture(true, {});
        if (shown->Outcome.Read && shown->NewBoard) SetBoard(shown->Cells, TSearchCause::Capture);
    }
    const TCaptureReport& report = *shown;
    if (!report.GrabError.isEmpty()) return TWatchSight::Failed;
    if (report.Outcome.Cancelled) return TWatchSight::Cancelled;
    return report.Outcome.Read ? TWatchSight::Board : TWatchSight::NoBoard;
}

TCaptureReport TGameSession::Capture(bool Locate, const TCaptureController::TCaptureHooks& Hooks) {
    TCaptureReport report;
    const bool searched = CancelSearch();
    report.Outcome = FCapture->CaptureBoard(Locate, Hooks);
    if (searched && !report.Outcome.Read) RestartSearch(TSearchCause::KeptBoard);
    // Whatever the capture area shows now is what the board was read from.
    FWatch->Settle();
    report.GrabError = FCapture->GrabError();
    report.GrabWarning = FCapture->GrabWarning();
    report.Cells = FRecognition->RecognizedCells;
    report.UnreadCells = FRecognition->UnreadCells;
    report.CaptureX = FOptions->CaptureX;
    report.CaptureY = FOptions->CaptureY;
    // A failed grab, or no board anywhere, is all there is to say; a
    // cancelled search says nothing.
    if (!report.GrabError.isEmpty()) {
        report.Notes.push_back(TCaptureNote::GrabFailed);
    } else if (!report.Outcome.Read) {
        if (!report.Outcome.Cancelled) report.Notes.push_back(TCaptureNote::NoBoard);
    } else {
        if (report.Outcome.Found) report.Notes.push_back(TCaptureNote::FoundElsewhere);
        // A board seen but not one gem read: masks of another art or size.
        if (report.Outcome.Found && IsBoardEmpty(report.Cells, false))
            report.Notes.push_back(TCaptureNote::CellsNotRead);
        if (report.UnreadCells.any()) report.Notes.push_back(TCaptureNote::UnreadCells);
        if (report.Outcome.StillMoving) report.Notes.push_back(TCaptureNote::StillMoving);
        report.NewBoard = FLastRead != report.Cells;
        FLastRead = report.Cells;
    }
    if (!report.GrabWarning.isEmpty()) report.Notes.push_back(TCaptureNote::GrabWarning);
    FListener->CaptureReported(report);
    return report;
}

bool TGameSession::SearchCapturePoint(const QRect& Area,
                                      const TCaptureController::TPointSearchHooks& Hooks) {
    return FCapture->SearchCapturePoint(Area, Hooks);
}

bool TGameSession::SearchCapturePointAround(const QImage& Screen, const QRect& Desktop,
                                            QPoint Click,
                                            const TCaptureController::TPointSearchHooks& Hooks) {
    // The click lies somewhere on the cell: every corner it may belong to.
    const QRect area(
        Click - QPoint(CellPictureSize - 1, CellPictureSize - 1),
        QSize(RecogAreaSize + CellPictureSize - 1, RecogAreaSize + CellPictureSize - 1));
    const QImage part = CutPicture(Screen, Desktop.topLeft(),
                                   {area.left(), area.top(), area.right() + 1, area.bottom() + 1});
    return FCapture->SearchCapturePoint(part, area, Hooks);
}

void TGameSession::CancelCaptureWait() {
    FCapture->CancelWait();
}

bool TGameSession::CancelBoardSearch() {
    return FCapture->CancelBoardSearch();
}

void TGameSession::SetBoard(const TBoardCells& Cells, TSearchCause Cause) {
    FCapture->SetBoard(Cells);
    RestartSearch(Cause);
}

bool TGameSession::SetCellCount(int Col, int Row, int Count) {
    // A board holds no multiplier but 1, 3 and 5 (0 only before it is filled).
    const auto count = MultiplierOf(Count);
    if (Col < 1 || Col > BoardSize || Row < 1 || Row > BoardSize || !count || *count == 0)
        return false;
    FTable.Cells[CellIndex(Col, Row)].Count = *count;
    RestartSearch(TSearchCause::CellEdit);
    return true;
}

bool TGameSession::SetCellKind(int Col, int Row, TGemKind Kind) {
    if (Col < 1 || Col > BoardSize || Row < 1 || Row > BoardSize) return false;
    FTable.Cells[CellIndex(Col, Row)].Kind = Kind;
    RestartSearch(TSearchCause::CellEdit);
    return true;
}

bool TGameSession::HoldsPosition() const {
    return FTable.Cells[CellIndex(BoardSize, BoardSize)].Kind != gkEmpty;
}

void TGameSession::RestartSearch(TSearchCause Cause) {
    SettingsChanged();
    FCapture->RestartSearch();
    FListener->SearchStarted(Cause);
}

bool TGameSession::CancelSearch() {
    if (!FCapture->Search().Running()) return false;
    FCapture->Search().Cancel();
    return true;
}

bool TGameSession::SearchRunning() const {
    return FCapture->Search().Running();
}

TBoardCells TGameSession::MovePosition(TNodeRef Node) const {
    const TNodeRef parent = FTree.ParentOf(Node);
    if (parent == TResultTree::NoNode) return FTable.Cells;
    auto P = FTree.Record(parent);
    return P ? P->Board : FTable.Cells;
}

std::vector<TBoardCells> TGameSession::ReplaySteps(TNodeRef Node) const {
    std::vector<TBoardCells> steps;
    auto R = FTree.Record(Node);
    if (Node == TResultTree::NoNode || !R) return steps;
    // The move played again from the position it was found in.
    ReplayMove(MovePosition(Node), *R, [&steps](TTable& Sender) { steps.push_back(Sender.Cells); });
    return steps;
}

bool TGameSession::HasCapture() const {
    return !FCapture->LastGrab().isNull();
}

bool TGameSession::Learn(TTaughtMasks& Taught, std::string& Error) {
    if (!HasCapture()) {
        Error = "no capture";
        return false;
    }
    return TeachMaskSets({{FCapture->LastGrab(), FTable.Cells}},
                         TeachInputFor(*FOptions, *FGraphics, muStrict),
                         TeachInputFor(*FOptions, *FGraphics, muFound),
                         FCapture->LastGrabAtOurScale(), Taught, Error);
}

bool TGameSession::InstallTaught(const TTaughtMasks& Taught, std::string& Error) {
    // All or nothing into the user's folder; on failure nothing was replaced.
    if (!InstallTaughtMasks(FPaths, Taught, Error)) return false;
    // The recogniser reads with what was written from now on.
    for (const TMaskUse use : {muStrict, muFound}) {
        const TTeachResult& set = use == muFound ? Taught.Found : Taught.Strict;
        for (int m = 0; m < MaskCount; ++m)
            FGraphics.get()->*MaskField(m, use) =
                set.Masks[size_t(m)].convertToFormat(QImage::Format_RGB32);
    }
    FOptions->GemLimit = Taught.Strict.Gem.New;
    FOptions->CountLimit = Taught.Strict.Count.New;
    FOptions->FoundGemLimit = Taught.Found.Gem.New;
    FOptions->FoundCountLimit = Taught.Found.Count.New;
    FOptions->LikenessLimit = Taught.Strict.Likeness.New;
    FOptions->FoundLikenessLimit = Taught.Found.Likeness.New;
    ConfigureRecognition(*FRecognition, *FOptions, *FGraphics);
    return true;
}

void TGameSession::SetCapturePoint(int32_t X, int32_t Y) {
    FOptions->SetCaptureX(X);
    FOptions->SetCaptureY(Y);
}

void TGameSession::SetGrabber(std::unique_ptr<TScreenGrabber> Grabber) {
    MakeController(std::move(Grabber));
}
