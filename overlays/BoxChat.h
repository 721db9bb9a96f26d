// The chat panel of an online table: it slides in from the left edge with
// three tabs (ready-made phrases, animated emotions, the history) and a text
// field with a send button. Sending goes out through the callbacks the table
// gives; the table adds the other players' messages with updateChat and
// updateChatWithEmotion. While open, a touch outside the panel closes it and
// reaches nothing else.
//
// The history keeps the newest kMaxHistory lines. Text, prefixes and emotion
// ids from the server are checked before they are shown or become names.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>

#include "engine/EditBox.h"
#include "engine/TableView.h"
#include "kit/VornButtonSprite.h"
#include "kit/VornSprite.h"

class BoxChat : public engine::Node,
                public engine::TableViewDataSource,
                public engine::TableViewDelegate,
                public engine::EditBoxDelegate {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using EmotionCallback = std::function<void(const std::string&, int)>;
    static constexpr std::size_t kMaxHistory = 100;
    static constexpr int kMaxInput = 200;
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr int kPhraseCount = 11;

    static BoxChat* create(const std::string& ownName, TextCallback onChatText, EmotionCallback onChatEmotion);
    [[nodiscard]] bool initObject(const std::string& ownName, TextCallback onChatText, EmotionCallback onChatEmotion);

    void setOnOpen(std::function<void()> callback) { onOpen_ = std::move(callback); }
    void setOnClose(std::function<void()> callback) { onClose_ = std::move(callback); }
    void onOpen();
    void onClose();
    bool isOpen() const { return isOpen_; }
    void onChooseWindows(int index);
    int getWindow() const { return window_; }
    void onChatText(const std::string& text);
    void onChatEmotion(const std::string& prefix, int id);
    void onSend();
    void updateChat(const std::string& name, const std::string& text);
    void updateChatWithEmotion(const std::string& name, const std::string& prefix, int id);

    // --- table view -------------------------------------------------------
    std::size_t numberOfCellsInTableView(engine::TableView& table) override { return 1; }
    engine::Size tableCellSizeForIndex(engine::TableView& table, std::size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t idx) override;
    void tableCellTouched(engine::TableView& table, engine::TableViewCell& cell) override {}
    // --- text field -------------------------------------------------------
    void editBoxReturn(engine::TextField& field) override { onSend(); }

    // --- parts, for tests -------------------------------------------------
    VornSprite* getPanel() const { return panel_; }
    VornButtonSprite* getToggle() const { return toggle_; }
    VornButtonSprite* getTab(int i) const { return tabs_[static_cast<std::size_t>(i)]; }
    VornButtonSprite* getSendButton() const { return send_; }
    engine::EditBox* getInput() const { return input_; }
    engine::TableView* getHistoryView() const { return history_; }
    std::size_t historySize() const { return entries_.size(); }
    std::size_t getHistorySize() const { return entries_.size(); }
    engine::Node* getHistoryEntry(std::size_t i) const { return entries_[i].get(); }
    engine::Node* getWindowNode(int i) const { return windows_[static_cast<std::size_t>(i)]; }

private:
    void buildCell();
    void addHistoryLine(engine::Node* entry, float height);
    void slide(bool in);
    engine::Color3 nameColour(const std::string& name) const;

    std::string ownName_;
    TextCallback onChatText_;
    EmotionCallback onChatEmotion_;
    std::function<void()> onOpen_;
    std::function<void()> onClose_;
    bool isOpen_ = false;
    int window_ = 0;

    VornSprite* panel_ = nullptr;
    VornButtonSprite* toggle_ = nullptr;
    std::array<VornButtonSprite*, 3> tabs_{};
    VornButtonSprite* send_ = nullptr;
    engine::EditBox* input_ = nullptr;
    engine::TableView* history_ = nullptr;
    engine::RefPtr<engine::TableViewCell> cell_;
    std::array<engine::Node*, 3> windows_{};  // children of the cell
    std::vector<VornButtonSprite*> emotionButtons_;
    std::deque<float> lineHeights_;
    std::deque<engine::RefPtr<engine::Node>> entries_;
};
