/*
 * Carries the dialog's whole layout as text inside the program, so it is not read from a file.
 * runLoaderWindow passes the text to a UIWizard by default, and a UIViewBuilder then builds the
 * template by its name with a PQuellbridgeLoaderSetup as controller. The names in the text are the
 * tie to the code: the two custom views are made by the controller's createView, and a control
 * finds its value through findValue, which asks the loader first and then the dialog. A name
 * changed here must therefore change there too, or the element loses its view or its value.
 */
#include "app/loadersetuptemplate.h"

// The header's extern is needed, since a const pointer at namespace scope would otherwise be
// private to this file. The raw string keeps quotes and line breaks as written and ends at the
// first closing parenthesis followed by a quote, so that pair cannot stand in the text. A version
// row takes 110 for its label, 4 for spacing and 250 for its text, 364 together, within the
// separator's 380. The image choice stands inside a markup comment and adds no radio buttons; the
// controller sets those values from the file.
const char* const kLoaderSetupTemplate =
    R"(<template name="QuellbridgeLoaderSetup" attach="left|right" title="Quellbridge Firmware Uploader" style="windowstyle|title">
  <col width="0" height="0" margin="8" spacing="8" style="equalsize" attach="left|right">
    <decor attach="left|right" title="Quellbridge" style="groupframe">
      <col width="0" height="0" margin="8" spacing="8" attach="left|right">
        <view name="midiPortSelector" size="0,0,350,20" attach="left|right"/>
        <row width="0" height="0" margin="0" spacing="4" attach="left|right">
          <label size="0,0,110,20" title="Core Version:" just="left"/>
          <text name="qbridgeCoreVersion" size="0,0,250,20" just="left" style="transparent" displaywidth="180"/>
        </row>
        <decor style="solidrect" size="0,0,380,1" bgcolor="#808080" attach="left|top|right"/>
        <font name="smalldata" style="bold">
          <row width="0" height="0" margin="0" spacing="4" attach="left|right">
            <label size="0,0,110,20" title="Hardware Version:" just="left"/>
            <text name="qbridgeHardwareVersion" size="0,0,250,20" just="left" style="transparent" displaywidth="180"/>
          </row>
          <row width="0" height="0" margin="0" spacing="4" attach="left|right">
            <label size="0,0,110,20" title="Software Version:" just="left"/>
            <text name="qbridgeSoftwareVersion" size="0,0,250,20" just="left" style="transparent" displaywidth="180"/>
          </row>
        </font>
        <decor style="invisible" size="0,0,1,1"/>
        <row width="0" height="0" margin="0" spacing="15">
          <button name="verifyQuellbridge" title="Verify Quellbridge"/>
          <font name="smalldata" color="#D0784A">
            <alternative name="firmwareUploadStatusVisible">
              <decor style="invisible" size="0,0,220,22"/>
              <text name="firmwareUploadStatus" size="0,0,220,22" just="center" style="led" displaywidth="220"/>
            </alternative>
          </font>
        </row>
      </col>
    </decor>
    <decor attach="left|right" title="New Firmware" style="groupframe">
      <col width="0" height="0" margin="8" spacing="8" attach="left|right">
        <view name="pathSelector" size="0,0,350,30" attach="left|right"/>
        <row width="0" height="0" margin="0" spacing="4" attach="left|right">
          <label size="0,0,110,20" title="File Date and Name:" just="left"/>
          <text name="firmwareFileDate" size="0,0,250,20" just="left" style="transparent" displaywidth="250"/>
        </row>
        <decor style="solidrect" size="0,0,380,1" bgcolor="#808080" attach="left|top|right"/>
        <font name="smalldata" style="bold">
          <row width="0" height="0" margin="0" spacing="4" attach="left|right">
            <label size="0,0,110,20" title="Hardware Version:" just="left"/>
            <text name="firmwareHardwareVersion" size="0,0,250,20" just="left" style="transparent" displaywidth="180"/>
          </row>
          <row width="0" height="0" margin="0" spacing="4" attach="left|right">
            <label size="0,0,110,20" title="Software Version:" just="left"/>
            <text name="firmwareSoftwareVersion" size="0,0,250,20" just="left" style="transparent" displaywidth="180"/>
          </row>
        </font>
        <!-- The image choice follows the file:
        <row width="0" height="0" margin="0" spacing="4" attach="left|right">
          <label size="0,0,120,20" title="Update:" just="right"/>
          <radiogroup align="horizontal">
            <radiobutton name="softwareFile" size="0,0,0,0" title="Software only" tip=""/>
            <radiobutton name="hardwareFile" size="100,0,0,0" title="Hardware only" tip=""/>
            <radiobutton name="combinedFile" size="200,0,0,0" title="Both" tip=""/>
          </radiogroup>
        </row>
        -->
      </col>
    </decor>
    <row margin="0" attach="left|right">
      <col margin="0" attach="left|right">
        <row width="0" height="0" margin="0" spacing="8">
          <button name="uploadQuellbridgeFirmware" title="Upload Firmware"/>
        </row>
      </col>
      <col margin="0" attach="right">
        <button name="quit" title="Quit"/>
      </col>
    </row>
  </col>
</template>
)";
