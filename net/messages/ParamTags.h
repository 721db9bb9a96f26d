// The parameter tags: one tag space for both message families. The
// catalogues (MpCatalogue.def, LegacyCatalogue.def) name every field's tag
// with these constants, and so does code that reads a message without a
// class of its own (play-now reply, account update) through getUInt8 /
// getUInt16 / getDataByTag / addComponent.
#pragma once

namespace net::tag {

// Numbers the parameters of a message, so that the code that writes one and the code that reads it
// agree on which is which. A tag does not tell how its bytes are laid out: a catalogue row pairs
// it with a form, and one tag can carry different forms in different messages, as 257 does. The
// values rise down the list without repeats but with gaps. They travel on the wire, so changing
// one breaks the exchange with a peer that still uses the old number.
constexpr long kTokenId = 256;
constexpr long kUsername = 257;  // also the seat-swap lists (PlayerPosition_s)
constexpr long kPassword = 258;  // also the card code of a card top-up
constexpr long kDeviceId = 259;
constexpr long kEmail = 260;
constexpr long kCpid = 261;
constexpr long kVersion = 262;
constexpr long kGroupId = 263;
constexpr long kFullName = 264;
constexpr long kBirthday = 265;
constexpr long kBalance = 267;
constexpr long kLevel = 268;
constexpr long kGender = 269;
constexpr long kAvatarId = 270;
constexpr long kType = 271;
constexpr long kPage = 272;
constexpr long kItemList = 273;
constexpr long kShopItemList = 274;
constexpr long kItemId = 275;
constexpr long kCounter = 276;
constexpr long kAchievementList = 277;
constexpr long kFriendList = 278;
// In the waiting-player reply (type 23) this tag goes through readWaitingPlayers, which wants more
// than 16 bytes left before each record; the ordinary list rule has no such limit.
constexpr long kTopList = 279;
constexpr long kLink = 280;
constexpr long kTelco = 283;
constexpr long kSerial = 284;
constexpr long kLegacyRoomId = 286;
constexpr long kAnswer = 287;
constexpr long kContent = 288;
constexpr long kAccountInfoList = 289;
constexpr long kPlayerList = 290;
constexpr long kRoomStates = 293;
constexpr long kHost = 294;
constexpr long kPort = 295;
constexpr long kItemsPerPage = 296;
constexpr long kGameId = 299;
constexpr long kGameLevel = 300;
constexpr long kRoomId = 301;
constexpr long kBetMoney = 304;
constexpr long kPosition = 310;
constexpr long kIsHost = 312;
constexpr long kTableList = 313;
constexpr long kTableId = 314;
constexpr long kBulletPosition = 315;
constexpr long kGunLevel = 316;
constexpr long kItemPosition = 317;
constexpr long kFishList = 318;
constexpr long kExpireType = 319;
constexpr long kGameDuration = 320;
constexpr long kHostName = 321;
constexpr long kGameType = 322;
constexpr long kGameResult = 323;
constexpr long kFireMoney = 324;
constexpr long kFishMoney = 325;
constexpr long kServiceNumber = 326;
constexpr long kSyntax = 327;
constexpr long kEventList = 328;
constexpr long kChargeId = 329;
constexpr long kRechargeList = 330;
constexpr long kBackgroundId = 331;
constexpr long kGiftCode = 332;
constexpr long kEnable = 333;
constexpr long kOs = 334;
constexpr long kCountry = 335;
constexpr long kRatioLevel = 336;
constexpr long kTotalTables = 337;
constexpr long kChatContent = 338;
constexpr long kEmotionType = 339;
constexpr long kEmotionId = 340;
constexpr long kTime = 341;
constexpr long kGiftMoney = 342;
constexpr long kKeyMd5 = 343;
constexpr long kPercentageResult = 344;
constexpr long kFishPriceList = 345;
constexpr long kWinFeePercentage = 346;
constexpr long kMinimumBet = 347;
constexpr long kDefaultBet = 348;
constexpr long kRemainingTime = 349;
constexpr long kReadyList = 350;
constexpr long kInAppRechargeList = 362;
constexpr long kProductCode = 363;
constexpr long kActionId = 364;
constexpr long kRemainingTimeByte = 365;
constexpr long kItemCode = 366;
// Number 3 has the lowest tag of the three, so a tag cannot be worked out from the digit in the
// name.
constexpr long kInfoNumber3 = 367;
// The InfoNumber form reads this tag and the next at two widths: four bytes as signed, two as
// unsigned. FF FF gives 65535, while FF FF FF FF gives -1.
constexpr long kInfoNumber1 = 368;
constexpr long kInfoNumber2 = 369;
constexpr long kAchievementLevel0 = 370;
constexpr long kAchievementLevel1 = 371;
constexpr long kAchievementLevel2 = 372;
// getPlayerInfo takes a non-zero byte as a friend and an absent tag as no friend.
constexpr long kFriendFlag = 373;
constexpr long kPlayerType = 374;
constexpr long kRequestId = 416;
constexpr long kErrorCode = 417;
constexpr long kErrorDescription = 418;

}  // namespace net::tag
