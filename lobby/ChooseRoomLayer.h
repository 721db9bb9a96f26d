// The table grid of a room: a tinted layer holding a scrolling view of four
// tables a row, each a button with its number, its bet and a marker per seat
// that shows who sits there. The room screen owns the tables list; the layer
// reads it through a pointer and calls back with the touched table's index.
#pragma once

#include <functional>
#include <vector>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "net/messages/Records.h"

class ChooseRoomLayer : public engine::ColorLayer, public engine::TableViewDataSource {
public:
    static constexpr int kTablesPerRow = 4;
    static constexpr float kRowWidth = 700.f;
    static constexpr float kRowHeight = 180.f;

    static ChooseRoomLayer* createLayer();
    [[nodiscard]] bool initLayer();

    // The list stays the caller's; it must outlive the layer or be replaced.
    void loadListRoom(const std::vector<ClientTableInfo_s>* tables);
    void setOnChoose(std::function<void(int index)> onChoose) { onChoose_ = std::move(onChoose); }
    // Remembers the index and tells the screen.
    void chooseRoom(int index);
    int getSelectedIndex() const { return selected_; }
    // The selected table; null when the index is outside the list.
    const ClientTableInfo_s* getInfoRoom() const;
    engine::TableView* getTableView() const { return view_; }

    // The picture number of seat k's marker: 1 free, 2 seated (individual
    // game), 3 and 4 the two sides of a team game.
    static int seatState(const ClientTableInfo_s& table, int seat);

    std::size_t numberOfCellsInTableView(engine::TableView& table) override;
    engine::Size tableCellSizeForIndex(engine::TableView& table, std::size_t idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView& table, std::size_t idx) override;

private:
    void reloadInfoRoom(engine::TableViewCell* cell, std::size_t row);

    const std::vector<ClientTableInfo_s>* tables_ = nullptr;
    engine::TableView* view_ = nullptr;  // a child
    int selected_ = -1;
    std::function<void(int)> onChoose_;
};
